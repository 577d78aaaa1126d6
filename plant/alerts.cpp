#include "plant/alerts.h"

#include "plant/clock.h"

namespace plant {
namespace {

std::vector<Alert> alertsOf(const store::Rows& rows) {
  std::vector<Alert> alerts;
  for (const store::Row& row : rows)
    alerts.push_back({row.text(0), row.integer(1), row.integer(2)});
  return alerts;
}

}  // namespace

std::vector<Alert> openAlerts(store::Database& db, std::int64_t device) {
  return alertsOf(
      db.query("SELECT alert, raised, cleared FROM alerts WHERE device = ? AND cleared IS NULL "
               "ORDER BY raised, id",
               {device}));
}

std::vector<Alert> alertHistory(store::Database& db, std::int64_t device) {
  return alertsOf(db.query(
      "SELECT alert, raised, cleared FROM alerts WHERE device = ? ORDER BY raised, id", {device}));
}

AlertChanges updateAlerts(store::Database& db, std::int64_t device,
                          const std::set<std::string>& active, std::int64_t now) {
  AlertChanges changes;
  std::set<std::string> open;
  for (const Alert& alert : openAlerts(db, device)) open.insert(alert.text);
  for (const std::string& text : active)
    if (!open.contains(text)) {
      db.query("INSERT INTO alerts (device, alert, raised) VALUES (?, ?, ?)", {device, text, now});
      changes.raised.push_back(text);
    }
  for (const std::string& text : open)
    if (!active.contains(text)) {
      db.query("UPDATE alerts SET cleared = ? WHERE device = ? AND alert = ? AND cleared IS NULL",
               {now, device, text});
      changes.cleared.push_back(text);
    }
  return changes;
}

nlohmann::json alertEvent(const PlantDevice& device, const std::string& alert, bool raised,
                          std::int64_t at) {
  return {{"tag", device.name()},
          {"deviceId", std::to_string(device.deviceId)},
          {"at", isoTime(at)},
          {"alert", alert},
          {"state", raised ? "raised" : "cleared"}};
}

}  // namespace plant
