#include "plant/audit.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "plant/clock.h"

namespace plant {
namespace {

constexpr const char* kAuditColumns =
    "at, who, machine, program, url, address, manufacturer_id, device_type, device_id, tag, "
    "variable, label, old_value, new_value, answer, accepted";

AuditEntry auditFromRow(const store::Row& row) {
  AuditEntry entry;
  entry.at = row.integer(0);
  entry.who = row.text(1);
  entry.machine = row.text(2);
  entry.program = row.text(3);
  ddhost::DeviceChange& change = entry.change;
  change.url = row.text(4);
  change.address = static_cast<int>(row.integer(5));
  change.identity.manufacturerId = static_cast<int>(row.integer(6));
  change.identity.deviceType = static_cast<int>(row.integer(7));
  change.identity.deviceId = static_cast<std::uint32_t>(row.integer(8));
  change.tag = row.text(9);
  change.variable = row.text(10);
  change.label = row.text(11);
  change.before = row.text(12);
  change.after = row.text(13);
  change.answer = row.text(14);
  change.accepted = row.integer(15) != 0;
  return entry;
}

}  // namespace

std::string currentUser() {
  if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name) return entry->pw_name;
  if (const char* user = std::getenv("USER"); user && *user) return user;
  return "uid " + std::to_string(geteuid());
}

std::string currentMachine() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || !*name) return "unknown";
  return name;
}

void appendAudit(store::Database& db, const AuditEntry& entry) {
  const ddhost::DeviceChange& change = entry.change;
  db.transaction([&] {
    db.query(std::string("INSERT INTO audit (") + kAuditColumns +
                 ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {entry.at, entry.who, entry.machine, entry.program, change.url,
              std::int64_t{change.address}, std::int64_t{change.identity.manufacturerId},
              std::int64_t{change.identity.deviceType}, std::int64_t{change.identity.deviceId},
              change.tag, change.variable, change.label, change.before, change.after, change.answer,
              std::int64_t{change.accepted ? 1 : 0}});
  });
}

std::vector<AuditEntry> auditTrail(store::Database& db, const std::optional<std::string>& device) {
  const std::string select = std::string("SELECT ") + kAuditColumns + " FROM audit";
  store::Rows rows;
  if (!device) {
    rows = db.query(select + " ORDER BY at, id");
  } else {
    char* end = nullptr;
    const long long id = std::strtoll(device->c_str(), &end, 10);
    const bool numeric = !device->empty() && end && *end == '\0';
    rows = db.query(select + " WHERE tag = ? OR device_id = ? ORDER BY at, id",
                    {*device, numeric ? store::Param(std::int64_t{id}) : store::Param(nullptr)});
  }
  std::vector<AuditEntry> entries;
  for (const store::Row& row : rows) entries.push_back(auditFromRow(row));
  return entries;
}

std::int64_t changesSince(store::Database& db, std::int64_t deviceId, std::int64_t since) {
  return db.query("SELECT COUNT(*) FROM audit WHERE device_id = ? AND at > ?", {deviceId, since})
      .at(0)
      .integer(0);
}

nlohmann::json auditJson(const AuditEntry& entry) {
  const ddhost::DeviceChange& change = entry.change;
  return {{"at", isoTime(entry.at)},
          {"who", entry.who + "@" + entry.machine},
          {"program", entry.program},
          {"tag", change.tag},
          {"device_id", change.identity.deviceId},
          {"url", change.url},
          {"address", change.address},
          {"variable", change.variable},
          {"label", change.label},
          {"old", change.before},
          {"new", change.after},
          {"answer", change.answer},
          {"accepted", change.accepted}};
}

StoreJournal::StoreJournal(std::string program, const std::string* url)
    : url_(url), program_(std::move(program)) {}

StoreJournal::StoreJournal(store::Database& db, std::string program)
    : db_(&db), program_(std::move(program)) {}

void StoreJournal::record(const ddhost::DeviceChange& change) {
  try {
    if (!db_) {
      owned_ = store::openStore(url_ ? *url_ : std::string());
      db_ = owned_.get();
    }
    AuditEntry entry{nowMs(), currentUser(), currentMachine(), program_, change};
    // A tag the host has not read is the one the inventory knows.
    if (entry.change.tag.empty())
      for (const store::Row& row : db_->query(
               "SELECT tag FROM devices WHERE manufacturer_id = ? AND device_type = ? AND "
               "device_id = ?",
               {std::int64_t{change.identity.manufacturerId},
                std::int64_t{change.identity.deviceType}, std::int64_t{change.identity.deviceId}}))
        entry.change.tag = row.text(0);
    appendAudit(*db_, entry);
  } catch (const store::StoreError& e) {
    throw store::StoreError("the device was sent a change (" + change.variable +
                            ") that the audit trail could not record: " + e.what());
  }
}

}  // namespace plant
