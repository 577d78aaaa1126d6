#pragma once

#include <csignal>

namespace ddhost {

// While it lives, Ctrl-C (SIGINT) ends the command's loop instead of the process: the loop asks
// interrupted() between its steps; with `terminate` SIGTERM does the same (a service stopped
// by its supervisor). A signal handler can only set a flag.
class InterruptScope {
 public:
  explicit InterruptScope(bool terminate = false);
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

  static bool interrupted();

 private:
  struct sigaction saved_ {};
  struct sigaction savedTerminate_ {};
  bool terminate_;
};

}  // namespace ddhost
