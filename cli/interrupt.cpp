#include "cli/interrupt.h"

#include <atomic>

namespace ddhost {
namespace {

std::atomic<bool> flag{false};

extern "C" void onInterrupt(int) {
  flag = true;
}

}  // namespace

InterruptScope::InterruptScope() {
  flag = false;
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &saved_);
}

InterruptScope::~InterruptScope() {
  sigaction(SIGINT, &saved_, nullptr);
}

bool InterruptScope::interrupted() {
  return flag;
}

}  // namespace ddhost
