#pragma once

// ddhost in a process of its own that never outlives the test (see ChildProcess), its standard
// output and standard error read from one pipe.

#include <signal.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"

namespace ddhost_test {

class DdhostProcess {
 public:
  // `ddhost ARGS...`.
  explicit DdhostProcess(const std::vector<std::string>& args) : child_(command(args), streams()) {}

  bool started() const { return child_.started(); }

  // The next line it printed, without its newline; nothing at the end of its output or when no
  // line came within `timeout`.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
    std::optional<std::string> line = child_.readLine(timeout);
    if (line && line->ends_with('\n')) line->pop_back();
    return line;
  }

  // Everything it prints until it ends, or until `timeout`.
  std::string readAll(std::chrono::milliseconds timeout) { return child_.readAll(timeout); }

  // Its exit code once it ended on its own within `timeout` (128 + a signal's number).
  std::optional<int> wait(std::chrono::milliseconds timeout) { return child_.exitCode(timeout); }

  // Ctrl-C, as a person stops it; killed when it has not ended within 5 s.
  std::optional<int> stop() { return child_.stop(SIGINT, std::chrono::seconds(5)); }

 private:
  static test_support::Streams streams() {
    test_support::Streams merged;
    merged.errToOut = true;
    return merged;
  }
  static std::vector<std::string> command(const std::vector<std::string>& args) {
    std::vector<std::string> argv{TARN_DDHOST};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }

  test_support::ChildProcess child_;
};

// `ddhost serve --pty` with the options given: the simulated transmitter on a line of
// pseudo-terminals, and the paths of the line's other taps it announces.
class ServedLine {
 public:
  explicit ServedLine(std::vector<std::string> options) : process_(arguments(std::move(options))) {
    // The announcement comes at once; a server that never gives it fails the test, not hangs it.
    std::optional<std::string> line = process_.readLine(std::chrono::seconds(60));
    announcement_ = line.value_or("");
    const std::string marker = "its other taps:";
    const std::size_t at = announcement_.find(marker);
    if (at == std::string::npos) return;
    std::string rest = announcement_.substr(at + marker.size());
    rest = rest.substr(0, rest.find(';'));
    for (std::size_t start = rest.find('/'); start != std::string::npos;) {
      const std::size_t end = rest.find(' ', start);
      paths_.push_back(rest.substr(start, end - start));
      start = end == std::string::npos ? end : rest.find('/', end);
    }
  }

  const std::vector<std::string>& paths() const { return paths_; }
  // "serial:PATH" of the n-th tap.
  std::string url(std::size_t tap) const { return "serial:" + paths_.at(tap); }
  const std::string& announcement() const { return announcement_; }

 private:
  static std::vector<std::string> arguments(std::vector<std::string> options) {
    options.insert(options.begin(), {"serve", "--pty", "--quiet"});
    return options;
  }

  DdhostProcess process_;
  std::string announcement_;
  std::vector<std::string> paths_;
};

}  // namespace ddhost_test
