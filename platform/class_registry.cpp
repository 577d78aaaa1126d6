#include "platform/class_registry.h"

namespace platform {
namespace {

std::atomic<std::uint64_t> nextVersion{1};

std::uint64_t newVersion() {
  return nextVersion.fetch_add(1, std::memory_order_relaxed);
}

// The table a thread created from last, and the version it was published as.
struct SeenTable {
  std::uint64_t version = 0;
  std::shared_ptr<const void> table;
};
thread_local SeenTable seen;

}  // namespace

ClassRegistry& ClassRegistry::process() {
  static ClassRegistry registry;
  return registry;
}

ClassRegistry::ClassRegistry() : version_(newVersion()) {}

const ClassRegistry::Table& ClassRegistry::current() const {
  if (seen.version != version_.load(std::memory_order_acquire)) {
    std::lock_guard lock(mutex_);
    seen.table = table_;
    seen.version = version_.load(std::memory_order_relaxed);
  }
  return *static_cast<const Table*>(seen.table.get());
}

template <class Change>
void ClassRegistry::change(Change change) {
  std::lock_guard lock(mutex_);
  auto table = std::make_shared<Table>(*table_);
  change(*table);
  table_ = std::move(table);
  version_.store(newVersion(), std::memory_order_release);
}

void ClassRegistry::registerClass(const Guid& clsid, std::string progId, Factory factory) {
  change([&](Table& table) { table[clsid] = Entry{std::move(progId), std::move(factory)}; });
}

void ClassRegistry::ensureRegistered(const Guid& clsid, std::string progId, Factory factory) {
  const Table& table = current();
  auto it = table.find(clsid);
  if (it != table.end() && it->second.progId == progId) return;
  registerClass(clsid, std::move(progId), std::move(factory));
}

void ClassRegistry::unregisterClass(const Guid& clsid) {
  change([&](Table& table) { table.erase(clsid); });
}

bool ClassRegistry::isRegistered(const Guid& clsid) const {
  return current().count(clsid) != 0;
}

std::optional<Guid> ClassRegistry::clsidFromProgId(const std::string& progId) const {
  for (const auto& [clsid, entry] : current())
    if (entry.progId == progId) return clsid;
  return std::nullopt;
}

Ref<Unknown> ClassRegistry::create(const Guid& clsid) const {
  const Table& table = current();
  auto it = table.find(clsid);
  if (it == table.end())
    throw AutomationError(error::kClassNotRegistered, "Class not registered", clsid.toString());
  // A copy: the factory may create objects itself, and the table may be renewed meanwhile.
  const Factory factory = it->second.factory;
  return factory();
}

}  // namespace platform
