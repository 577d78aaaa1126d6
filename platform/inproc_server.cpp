#include "platform/inproc_server.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>

namespace platform {
namespace {

struct Locks {
  std::mutex mutex;
  std::map<const void*, long> count;
};

Locks& locks() {
  static Locks instance;
  return instance;
}

}  // namespace

void lockModule(const void* module) noexcept {
  Locks& l = locks();
  std::lock_guard guard(l.mutex);
  ++l.count[module];
}

void unlockModule(const void* module) noexcept {
  Locks& l = locks();
  std::lock_guard guard(l.mutex);
  auto it = l.count.find(module);
  if (it == l.count.end()) return;
  // A module that is unloaded and another loaded at the same address must start from zero.
  if (--it->second <= 0) l.count.erase(it);
}

long moduleLocks(const void* module) noexcept {
  Locks& l = locks();
  std::lock_guard guard(l.mutex);
  auto it = l.count.find(module);
  return it == l.count.end() ? 0 : it->second;
}

std::string modulePathOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0')
    throw AutomationError(error::kModuleNotFound, "No loaded module holds this address");
  std::filesystem::path path = info.dli_fname;
  // The main program may be named as it was typed on the command line, without a directory.
  if (!path.has_parent_path()) path = std::filesystem::read_symlink("/proc/self/exe");
  return std::filesystem::absolute(path).lexically_normal().string();
}

}  // namespace platform
