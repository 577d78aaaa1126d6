#pragma once

#include <stdexcept>

namespace ddhost {

// Exit codes of every ddhost command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the operation failed
inline constexpr int kExitUsage = 2;    // bad usage or bad input

// Bad usage or bad input (an unreadable or malformed values file, an unknown operation): the
// command stops with exit code 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace ddhost
