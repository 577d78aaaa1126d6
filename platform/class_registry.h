#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/automation_error.h"
#include "platform/export.h"
#include "platform/guid.h"
#include "platform/unknown.h"

namespace platform {

// Table from class identifier (and program identifier) to factory, through which components
// create each other's objects. The process-wide instance belongs to the runtime library, so the
// host and every loaded module see the same table.
class TARN_API ClassRegistry {
 public:
  using Factory = std::function<Ref<Unknown>()>;

  static ClassRegistry& process();

  // Registers or replaces the factory of a class.
  void registerClass(const Guid& clsid, std::string progId, Factory factory);
  void unregisterClass(const Guid& clsid);
  bool isRegistered(const Guid& clsid) const;
  std::optional<Guid> clsidFromProgId(const std::string& progId) const;

  // A new object of the class; an unknown class raises "Class not registered".
  Ref<Unknown> create(const Guid& clsid) const;

 private:
  struct Entry {
    std::string progId;
    Factory factory;
  };
  mutable std::mutex mutex_;
  std::map<Guid, Entry> classes_;
};

// Creates an object of class `clsid` through the process registry and returns its interface T;
// an object without T raises "No such interface supported".
template <class T>
Ref<T> CreateInstance(const Guid& clsid) {
  Ref<T> object = ClassRegistry::process().create(clsid).template query<T>();
  if (!object)
    throw AutomationError(error::kNoInterface, "No such interface supported", clsid.toString());
  return object;
}

}  // namespace platform
