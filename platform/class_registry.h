#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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
//
// Objects are created all the time, from every thread that serves a device; registration is
// rare. So a change publishes a new immutable table, and each thread creates from the table it
// last saw until a change is published: creating takes no lock and writes nothing shared.
class TARN_API ClassRegistry {
 public:
  using Factory = std::function<Ref<Unknown>()>;

  ClassRegistry();
  static ClassRegistry& process();

  // Registers or replaces the factory of a class.
  void registerClass(const Guid& clsid, std::string progId, Factory factory);
  // Registers the class unless it is registered under this program id already: a host that
  // registers its classes for every session it opens publishes no new table, so the threads of
  // other sessions keep creating from theirs.
  void ensureRegistered(const Guid& clsid, std::string progId, Factory factory);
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
  using Table = std::map<Guid, Entry>;

  // The table as it is now, as the calling thread holds it (until its next look after a change).
  const Table& current() const;
  template <class Change>
  void change(Change change);

  mutable std::mutex mutex_;  // serialises changes and the refreshing of a thread's copy
  std::shared_ptr<const Table> table_ = std::make_shared<const Table>();
  // Names the published table; unique over every registry of the process, so that a thread's
  // copy is never taken for another registry's table.
  std::atomic<std::uint64_t> version_;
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
