#pragma once

// `ddhost serve` in its own process for tests that talk HART-IP to it on loopback.

#include <signal.h>

#include <chrono>
#include <optional>
#include <string>

#include "tests/support/child_process.h"

namespace ddhost_test {

// `ddhost serve` in its own process, on a free port of loopback; stopped with Ctrl-C (killed when
// it does not stop within 5 s), and killed with the test process if that dies first.
class Served {
 public:
  Served() : process_({TARN_DDHOST, "serve", "--port", "0", "--quiet"}) {
    // The announcement comes at once; a server that never gives it fails the test, not hangs it.
    const std::optional<std::string> first = process_.readLine(std::chrono::seconds(60));
    if (!first) return;
    const std::size_t at = first->find("127.0.0.1:");
    if (at != std::string::npos) port_ = std::stoi(first->substr(at + 10));
  }
  ~Served() { process_.stop(SIGINT, std::chrono::seconds(5)); }
  int port() const { return port_; }

 private:
  test_support::ChildProcess process_;
  int port_ = 0;
};

}  // namespace ddhost_test
