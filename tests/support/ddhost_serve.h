#pragma once

// `ddhost serve` in its own process for tests that talk HART-IP to it on loopback.

#include <signal.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace ddhost_test {

// `ddhost serve` in its own process, on a free port of loopback; stopped with Ctrl-C (killed when
// it does not stop within 5 s), and killed with the test process if that dies first.
class Served {
 public:
  // `extra`: further options of `ddhost serve` (--devices 3, --faults FILE).
  explicit Served(const std::vector<std::string>& extra = {}) : process_(command(extra)) {
    // The announcement comes at once; a server that never gives it fails the test, not hangs it.
    const std::optional<std::string> first = process_.readLine(std::chrono::seconds(60));
    if (!first) return;
    const std::size_t at = first->find("127.0.0.1:");
    if (at != std::string::npos) port_ = std::stoi(first->substr(at + 10));
  }
  ~Served() { process_.stop(SIGINT, std::chrono::seconds(5)); }
  int port() const { return port_; }

 private:
  static std::vector<std::string> command(const std::vector<std::string>& extra) {
    std::vector<std::string> argv = {TARN_DDHOST, "serve", "--port", "0", "--quiet"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  }

  test_support::ChildProcess process_;
  int port_ = 0;
};

}  // namespace ddhost_test
