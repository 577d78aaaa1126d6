#pragma once

#include <exception>
#include <stdexcept>
#include <string>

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

// A failure as ddhost reports it: what went wrong, in words; with `verbose`, an automation
// error's result code and the component that raised it follow in brackets.
std::string failureText(const std::exception& failure, bool verbose);

}  // namespace ddhost
