#pragma once

#include <csignal>

namespace ddhost {

// While it lives, Ctrl-C (SIGINT) ends the command's loop instead of the process: the loop asks
// interrupted() between its steps. A signal handler can only set a flag.
class InterruptScope {
 public:
  InterruptScope();
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

  static bool interrupted();

 private:
  struct sigaction saved_ {};
};

}  // namespace ddhost
