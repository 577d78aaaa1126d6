#pragma once

// ddhost on a line of pseudo-terminals for tests and benchmarks: `ddhost serve --pty` in a process
// of its own, and other ddhost processes whose standard output and error a test reads together.

#include <signal.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace ddhost_test {

// Standard output and standard error in one pipe the owner reads.
inline test_support::Streams bothStreams() {
  test_support::Streams streams;
  streams.err = "";
  return streams;
}

// The command line of the ddhost this build made.
inline std::vector<std::string> ddhostArgs(std::vector<std::string> args) {
  args.insert(args.begin(), TARN_DDHOST);
  return args;
}

// A line without its newline.
inline std::optional<std::string> lineOf(std::optional<std::string> line) {
  if (line && !line->empty() && line->back() == '\n') line->pop_back();
  return line;
}

// `ddhost serve --pty` with the options given: the simulated transmitter on a line of
// pseudo-terminals, and the paths of the line's other taps it announces; stopped with Ctrl-C.
class ServedLine {
 public:
  explicit ServedLine(std::vector<std::string> options)
      : process_(ddhostArgs(arguments(std::move(options))), bothStreams()) {
    // The announcement comes at once; a server that never gives it fails the test, not hangs it.
    announcement_ = lineOf(process_.readLine(std::chrono::seconds(60))).value_or("");
    const std::string marker = "its other taps:";
    const std::size_t at = announcement_.find(marker);
    if (at == std::string::npos) return;
    const std::string taps = announcement_.substr(at + marker.size());
    for (std::size_t start = taps.find('/'); start < taps.find(';');) {
      const std::size_t end = taps.find_first_of(" ;", start);
      paths_.push_back(taps.substr(start, end - start));
      start = taps.find('/', end);
    }
  }
  ~ServedLine() { process_.stop(SIGINT, std::chrono::seconds(5)); }

  const std::vector<std::string>& paths() const { return paths_; }
  // "serial:PATH" of the n-th tap.
  std::string url(std::size_t tap) const { return "serial:" + paths_.at(tap); }
  const std::string& announcement() const { return announcement_; }

 private:
  static std::vector<std::string> arguments(std::vector<std::string> options) {
    options.insert(options.begin(), {"serve", "--pty", "--quiet"});
    return options;
  }

  test_support::ChildProcess process_;
  std::string announcement_;
  std::vector<std::string> paths_;
};

}  // namespace ddhost_test
