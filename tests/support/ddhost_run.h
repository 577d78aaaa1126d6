#pragma once

// Running ddhost's command line in the test process or as a process of its own, and the files
// the runs read.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "tests/support/child_process.h"

namespace ddhost_test {

struct Result {
  int code;
  std::string out;
  std::string err;
};

// One command line, with `tail` (the options every run of a test shares) after `args`, writing
// its output to `out`.
inline Result ddhost(std::vector<std::string> args, const std::vector<std::string>& tail,
                     std::ostream& out) {
  args.insert(args.begin(), "ddhost");
  args.insert(args.end(), tail.begin(), tail.end());
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream err;
  const int code = ddhost::runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, "", err.str()};
}

// The same with the output kept in the result.
inline Result ddhost(const std::vector<std::string>& args,
                     const std::vector<std::string>& tail = {}) {
  std::ostringstream out;
  Result result = ddhost(args, tail, out);
  result.out = out.str();
  return result;
}

// An output stream that refuses every byte, as a full disk or a closed pipe does.
class FullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// One command line whose output cannot be written.
inline Result ddhostIntoFullOutput(const std::vector<std::string>& args,
                                   const std::vector<std::string>& tail = {}) {
  FullBuffer full;
  std::ostream out(&full);
  return ddhost(args, tail, out);
}

inline bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A values file in the test's temporary directory.
inline std::string valuesFile(const std::string& name, const std::string& content) {
  auto path = std::filesystem::temp_directory_path() / ("ddhost_test_" + name + ".json");
  std::ofstream(path) << content;
  return path.string();
}

// The driver module the build made; commands load it as a host would.
inline const std::string kModule = TARN_DRIVER_MODULE;

#ifdef TARN_DDHOST
// The ddhost executable in a process of its own, as a shell runs it, with its standard output
// written to the file `out` or, when `out` is empty, kept in the result; its standard error is
// dropped. A run that has not ended within a minute is killed and gives the code -1.
inline Result ddhostProcess(std::vector<std::string> args, const std::string& out = "") {
  args.insert(args.begin(), TARN_DDHOST);
  test_support::Streams streams;
  streams.out = out;
  test_support::ChildProcess process(args, streams);
  Result result{-1, "", ""};
  if (!process.started()) return result;
  result.out = process.readAll(std::chrono::minutes(1));
  result.code = process.exitCode(std::chrono::minutes(1)).value_or(-1);
  return result;
}
#endif

}  // namespace ddhost_test
