#include "platform/class_registry.h"

namespace platform {

ClassRegistry& ClassRegistry::process() {
  static ClassRegistry registry;
  return registry;
}

void ClassRegistry::registerClass(const Guid& clsid, std::string progId, Factory factory) {
  std::lock_guard lock(mutex_);
  classes_[clsid] = Entry{std::move(progId), std::move(factory)};
}

void ClassRegistry::unregisterClass(const Guid& clsid) {
  std::lock_guard lock(mutex_);
  classes_.erase(clsid);
}

bool ClassRegistry::isRegistered(const Guid& clsid) const {
  std::lock_guard lock(mutex_);
  return classes_.count(clsid) != 0;
}

std::optional<Guid> ClassRegistry::clsidFromProgId(const std::string& progId) const {
  std::lock_guard lock(mutex_);
  for (const auto& [clsid, entry] : classes_)
    if (entry.progId == progId) return clsid;
  return std::nullopt;
}

Ref<Unknown> ClassRegistry::create(const Guid& clsid) const {
  Factory factory;
  {
    std::lock_guard lock(mutex_);
    auto it = classes_.find(clsid);
    if (it == classes_.end())
      throw AutomationError(error::kClassNotRegistered, "Class not registered", clsid.toString());
    factory = it->second.factory;
  }
  return factory();
}

}  // namespace platform
