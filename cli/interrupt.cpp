#include "cli/interrupt.h"

#include <atomic>

namespace ddhost {
namespace {

std::atomic<bool> flag{false};

extern "C" void onInterrupt(int) {
  flag = true;
}

}  // namespace

InterruptScope::InterruptScope(bool terminate) : terminate_(terminate) {
  flag = false;
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &saved_);
  if (terminate_) sigaction(SIGTERM, &action, &savedTerminate_);
}

InterruptScope::~InterruptScope() {
  sigaction(SIGINT, &saved_, nullptr);
  if (terminate_) sigaction(SIGTERM, &savedTerminate_, nullptr);
}

bool InterruptScope::interrupted() {
  return flag;
}

}  // namespace ddhost
