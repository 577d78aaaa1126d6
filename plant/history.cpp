#include "plant/history.h"

#include "plant/clock.h"

namespace plant {
namespace {

std::vector<ReadingSet> grouped(const store::Rows& rows) {
  std::vector<ReadingSet> sets;
  for (const store::Row& row : rows) {
    const std::int64_t at = row.integer(0);
    if (sets.empty() || sets.back().at != at) sets.push_back({at, {}});
    sets.back().readings.push_back({row.text(1), row.text(2), row.text(3), row.text(4)});
  }
  return sets;
}

std::string health(store::Database& db, const PlantDevice& device,
                   const std::vector<Alert>& alerts) {
  for (const Alert& alert : alerts)
    if (alert.text == kNotAnswering) return "silent";
  if (!alerts.empty()) return "alert";
  const store::Rows polled = db.query("SELECT COUNT(*) FROM polls WHERE device = ?", {device.id});
  return polled.at(0).integer(0) == 0 ? "unknown" : "ok";
}

nlohmann::json lastChange(store::Database& db, const PlantDevice& device) {
  const store::Rows rows = db.query(
      "SELECT at, who, machine, variable, label, old_value, new_value FROM audit "
      "WHERE manufacturer_id = ? AND device_type = ? AND device_id = ? ORDER BY at DESC, id DESC "
      "LIMIT 1",
      {std::int64_t{device.manufacturerId}, std::int64_t{device.deviceType}, device.deviceId});
  if (rows.empty()) return nullptr;
  const store::Row& row = rows.front();
  return {{"at", isoTime(row.integer(0))},
          {"who", row.text(1) + "@" + row.text(2)},
          {"variable", row.text(3)},
          {"label", row.text(4)},
          {"old", row.text(5)},
          {"new", row.text(6)}};
}

}  // namespace

std::vector<ReadingSet> readingHistory(store::Database& db, std::int64_t device, int limit) {
  return grouped(
      db.query("SELECT at, name, label, value, unit FROM readings WHERE device = ? AND at IN "
               "(SELECT DISTINCT at FROM readings WHERE device = ? ORDER BY at DESC LIMIT ?) "
               "ORDER BY at, id",
               {device, device, std::int64_t{limit}}));
}

std::optional<ReadingSet> latestReadings(store::Database& db, std::int64_t device) {
  std::vector<ReadingSet> sets = readingHistory(db, device, 1);
  if (sets.empty()) return std::nullopt;
  return sets.back();
}

nlohmann::json readingsJson(const std::vector<Reading>& readings) {
  nlohmann::json out = nlohmann::json::array();
  for (const Reading& reading : readings)
    out.push_back({{"name", reading.name},
                   {"label", reading.label},
                   {"value", reading.value},
                   {"unit", reading.unit}});
  return out;
}

nlohmann::json overview(store::Database& db) {
  nlohmann::json devices = nlohmann::json::array();
  for (const PlantDevice& device : listDevices(db)) {
    const std::vector<Alert> alerts = openAlerts(db, device.id);
    const std::optional<ReadingSet> latest = latestReadings(db, device.id);
    nlohmann::json open = nlohmann::json::array();
    for (const Alert& alert : alerts)
      open.push_back({{"text", alert.text}, {"since", isoTime(alert.raised)}});
    devices.push_back(
        {{"tag", device.name()},
         {"manufacturer", device.manufacturer},
         {"model", device.model},
         {"deviceId", std::to_string(device.deviceId)},
         {"url", device.url},
         {"address", device.address},
         {"health", health(db, device, alerts)},
         {"lastSeen", isoTime(device.lastSeen)},
         {"readings", latest ? readingsJson(latest->readings) : nlohmann::json::array()},
         {"readingsAt", latest ? nlohmann::json(isoTime(latest->at)) : nlohmann::json(nullptr)},
         {"alerts", std::move(open)},
         {"lastChange", lastChange(db, device)}});
  }
  return {{"devices", std::move(devices)}};
}

}  // namespace plant
