#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace ddhost {

// Where the driver module comes from: --module, or found from the ddhost executable's path.
struct ModuleOptions {
  std::optional<std::string> module;
  std::string executablePath;
};

// How the current values are chosen: the embedded default configuration (unless noDefaults)
// with the values file laid over it.
struct ValueOptions {
  std::optional<std::string> valuesFile;
  bool noDefaults = false;
};

// `ddhost dump`: every item computed with the chosen values, as text or JSON.
int runDump(const ModuleOptions& module, const ValueOptions& values, bool json, std::ostream& out,
            std::ostream& err);

// `ddhost menu [NAME] [--names]`: the menu tree under NAME as a host would show it, with the
// item names beside the labels when `names`.
int runMenu(const ModuleOptions& module, const ValueOptions& values, const std::string& menu,
            bool names, std::ostream& out, std::ostream& err);

// `ddhost trace OPERATION [NAME]`: every host call one data-model operation makes.
int runTrace(const ModuleOptions& module, const ValueOptions& values, const std::string& operation,
             const std::string& name, bool json, std::ostream& out, std::ostream& err);

// The whole command line (argv[0] included); returns the exit code.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace ddhost
