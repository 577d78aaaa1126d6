#include <stdexcept>

#include "tools/module_locator.h"

namespace ddhost {

std::string locateDriverModule(const std::optional<std::string>& explicitPath, const std::string&) {
  if (explicitPath) return *explicitPath;
  throw std::runtime_error("no driver module found");
}

}  // namespace ddhost
