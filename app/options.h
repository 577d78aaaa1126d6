#pragma once

#include <optional>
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

}  // namespace ddhost
