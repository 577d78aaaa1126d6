#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "store/database.h"

// The devices of a plant: each by its identity (manufacturer, device type, device id), where it
// is reached, its tag and names, and when it was first and last seen.
namespace plant {

struct PlantDevice {
  std::int64_t id = 0;  // the store's key
  int manufacturerId = 0;
  int deviceType = 0;
  std::int64_t deviceId = 0;
  std::string manufacturer;  // names from the description, else the codes
  std::string model;
  std::string url;
  int address = 0;
  std::optional<std::string> tag;
  std::int64_t firstSeen = 0;
  std::int64_t lastSeen = 0;

  // The tag, else "device <id>": how a person and the bus's topics name it.
  std::string name() const;
};

// Adds the device, or updates where it is reached, its names and its tag (a missing tag keeps
// the one known) and when it was last seen; its key.
std::int64_t recordDevice(store::Database& db, const PlantDevice& seen);

// Every device, by tag then identity.
std::vector<PlantDevice> listDevices(store::Database& db);

// The device with this tag, else the one with this device id (as a number); none when no
// device matches.
std::optional<PlantDevice> findDevice(store::Database& db, const std::string& tagOrId);

nlohmann::json deviceJson(const PlantDevice& device);

}  // namespace plant
