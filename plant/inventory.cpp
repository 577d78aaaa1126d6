#include "plant/inventory.h"

#include <charconv>

#include "plant/clock.h"

namespace plant {
namespace {

constexpr const char* kDeviceColumns =
    "id, manufacturer_id, device_type, device_id, manufacturer, model, url, address, tag, "
    "first_seen, last_seen";

PlantDevice deviceFromRow(const store::Row& row) {
  PlantDevice device;
  device.id = row.integer(0);
  device.manufacturerId = static_cast<int>(row.integer(1));
  device.deviceType = static_cast<int>(row.integer(2));
  device.deviceId = row.integer(3);
  device.manufacturer = row.text(4);
  device.model = row.text(5);
  device.url = row.text(6);
  device.address = static_cast<int>(row.integer(7));
  if (!row.null(8)) device.tag = row.text(8);
  device.firstSeen = row.integer(9);
  device.lastSeen = row.integer(10);
  return device;
}

}  // namespace

std::string PlantDevice::name() const {
  return tag && !tag->empty() ? *tag : "device " + std::to_string(deviceId);
}

std::int64_t recordDevice(store::Database& db, const PlantDevice& seen) {
  const std::int64_t now = seen.lastSeen ? seen.lastSeen : nowMs();
  const store::Param tag = seen.tag ? store::Param(*seen.tag) : store::Param(nullptr);
  std::int64_t id = 0;
  db.transaction([&] {
    db.query(
        "INSERT INTO devices (manufacturer_id, device_type, device_id, manufacturer, model, url, "
        "address, tag, first_seen, last_seen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (manufacturer_id, device_type, device_id) DO UPDATE SET "
        "manufacturer = excluded.manufacturer, model = excluded.model, url = excluded.url, "
        "address = excluded.address, tag = COALESCE(excluded.tag, devices.tag), "
        "last_seen = excluded.last_seen",
        {std::int64_t{seen.manufacturerId}, std::int64_t{seen.deviceType}, seen.deviceId,
         seen.manufacturer, seen.model, seen.url, std::int64_t{seen.address}, tag, now, now});
    const store::Rows rows = db.query(
        "SELECT id FROM devices WHERE manufacturer_id = ? AND device_type = ? AND device_id = ?",
        {std::int64_t{seen.manufacturerId}, std::int64_t{seen.deviceType}, seen.deviceId});
    id = rows.at(0).integer(0);
  });
  return id;
}

std::vector<PlantDevice> listDevices(store::Database& db) {
  std::vector<PlantDevice> devices;
  for (const store::Row& row :
       db.query(std::string("SELECT ") + kDeviceColumns +
                " FROM devices ORDER BY tag, manufacturer_id, device_type, device_id"))
    devices.push_back(deviceFromRow(row));
  return devices;
}

std::optional<PlantDevice> findDevice(store::Database& db, const std::string& tagOrId) {
  store::Rows rows =
      db.query(std::string("SELECT ") + kDeviceColumns + " FROM devices WHERE tag = ?", {tagOrId});
  std::int64_t id = 0;
  const auto [end, error] = std::from_chars(tagOrId.data(), tagOrId.data() + tagOrId.size(), id);
  if (rows.empty() && error == std::errc() && end == tagOrId.data() + tagOrId.size())
    rows = db.query(std::string("SELECT ") + kDeviceColumns + " FROM devices WHERE device_id = ?",
                    {id});
  if (rows.empty()) return std::nullopt;
  return deviceFromRow(rows.front());
}

nlohmann::json deviceJson(const PlantDevice& device) {
  return {{"tag", device.tag ? nlohmann::json(*device.tag) : nlohmann::json(nullptr)},
          {"manufacturer_id", device.manufacturerId},
          {"manufacturer", device.manufacturer},
          {"device_type", device.deviceType},
          {"model", device.model},
          {"device_id", device.deviceId},
          {"url", device.url},
          {"address", device.address},
          {"first_seen", isoOrNull(device.firstSeen)},
          {"last_seen", isoOrNull(device.lastSeen)}};
}

}  // namespace plant
