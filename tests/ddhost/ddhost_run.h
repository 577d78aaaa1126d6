#pragma once

// Running ddhost's command line in the test process, and the files the runs read.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/commands.h"

namespace ddhost_test {

struct Result {
  int code;
  std::string out;
  std::string err;
};

inline Result ddhost(std::vector<std::string> args) {
  args.insert(args.begin(), "ddhost");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out, err;
  int code = ddhost::runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

// A values file in the test's temporary directory.
inline std::string valuesFile(const std::string& name, const std::string& content) {
  auto path = std::filesystem::temp_directory_path() / ("ddhost_test_" + name + ".json");
  std::ofstream(path) << content;
  return path.string();
}

// The driver module the build made; commands load it as a host would.
inline const std::string kModule = TARN_DRIVER_MODULE;

}  // namespace ddhost_test
