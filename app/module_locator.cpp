#include "app/module_locator.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/server_registry.h"
#include "resources/module_identity.h"

namespace ddhost {
namespace {

namespace fs = std::filesystem;

bool isFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

fs::path executableDirectory(const std::string& executablePath) {
  fs::path exe = executablePath;
  // A program started through PATH has no directory in its name; ask the system instead.
  if (!exe.has_parent_path()) {
    std::error_code ec;
    exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
  }
  return fs::absolute(exe).lexically_normal().parent_path();
}

std::string locate(const std::optional<std::string>& explicitPath,
                   const std::string& executablePath, bool staleAllowed) {
  if (explicitPath) {
    if (!staleAllowed && !isFile(*explicitPath))
      throw std::runtime_error("driver module not found: " + *explicitPath);
    return fs::absolute(*explicitPath).lexically_normal().string();
  }

  const fs::path executableDir = executableDirectory(executablePath);
  std::vector<fs::path> places{executableDir / resources::kModuleFileName};
#ifdef TARN_MODULE_DIR_FROM_BIN
  places.push_back(
      (executableDir / TARN_MODULE_DIR_FROM_BIN / resources::kModuleFileName).lexically_normal());
#endif
  std::string looked;
  for (const fs::path& place : places) {
    if (isFile(place)) return place.string();
    looked += (looked.empty() ? "" : " or ") + place.string();
  }

  const platform::ServerRegistry registry = platform::ServerRegistry::user();
  if (const auto entry = registry.findClass(resources::kDDDataModelClsid)) {
    if (staleAllowed || isFile(entry->serverPath)) return entry->serverPath;
    throw std::runtime_error("the driver module registered in " + registry.file().string() +
                             " no longer exists: " + entry->serverPath +
                             " (ddhost unregister removes its entries)");
  }
  throw std::runtime_error("no driver module: none given with --module, none at " + looked +
                           ", none registered in " + registry.file().string());
}

}  // namespace

std::string locateDriverModule(const std::optional<std::string>& explicitPath,
                               const std::string& executablePath) {
  return locate(explicitPath, executablePath, false);
}

std::string locateDriverModuleOrStale(const std::optional<std::string>& explicitPath,
                                      const std::string& executablePath) {
  return locate(explicitPath, executablePath, true);
}

}  // namespace ddhost
