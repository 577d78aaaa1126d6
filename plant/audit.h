#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/change_journal.h"
#include "store/database.h"

// The audit trail: every change ddhost makes to a device, when, by whom, from what to what, and
// what the device answered. Only ever appended to (the schema refuses updates and deletes).
namespace plant {

struct AuditEntry {
  std::int64_t at = 0;
  std::string who;      // the user
  std::string machine;  // the host name
  std::string program;  // "ddhost write", "ddhost ui", "ddhost run loop_test", ...
  ddhost::DeviceChange change;
};

// The user and machine ddhost runs as.
std::string currentUser();
std::string currentMachine();

void appendAudit(store::Database& db, const AuditEntry& entry);

// The trail, oldest first: every entry, or those of the device with this tag (or device id).
std::vector<AuditEntry> auditTrail(store::Database& db, const std::optional<std::string>& device);

// Entries for the device with this device id after `since`.
std::int64_t changesSince(store::Database& db, std::int64_t deviceId, std::int64_t since);

nlohmann::json auditJson(const AuditEntry& entry);

// The journal of a command: each change appended to the store `*url` names (the default store
// when empty), opened at the first change so that commands that change nothing touch no
// store; `*url` (an option's value) is read then.
class StoreJournal final : public ddhost::ChangeJournal {
 public:
  StoreJournal(std::string program, const std::string* url);
  StoreJournal(store::Database& db, std::string program);
  void record(const ddhost::DeviceChange& change) override;

 private:
  const std::string* url_ = nullptr;
  std::unique_ptr<store::Database> owned_;
  store::Database* db_ = nullptr;
  std::string program_;
};

}  // namespace plant
