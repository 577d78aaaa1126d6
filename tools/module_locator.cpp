#include "tools/module_locator.h"

#include <filesystem>
#include <stdexcept>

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

}  // namespace

std::string locateDriverModule(const std::optional<std::string>& explicitPath,
                               const std::string& executablePath) {
  if (explicitPath) {
    if (!isFile(*explicitPath))
      throw std::runtime_error("driver module not found: " + *explicitPath);
    return fs::absolute(*explicitPath).lexically_normal().string();
  }

  const fs::path besideExecutable =
      executableDirectory(executablePath) / resources::kModuleFileName;
  if (isFile(besideExecutable)) return besideExecutable.string();

  const platform::ServerRegistry registry = platform::ServerRegistry::user();
  if (const auto entry = registry.findClass(resources::kDDDataModelClsid)) {
    if (isFile(entry->serverPath)) return entry->serverPath;
    throw std::runtime_error("the driver module registered in " + registry.file().string() +
                             " no longer exists: " + entry->serverPath);
  }
  throw std::runtime_error("no driver module: none given with --module, none at " +
                           besideExecutable.string() + ", none registered in " +
                           registry.file().string());
}

}  // namespace ddhost
