#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "plant/inventory.h"
#include "store/database.h"

// Alerts of a device: raised when a condition appears, cleared when it goes, with both times.
namespace plant {

// The alerts ddhost raises besides the device's status bits.
inline constexpr const char* kNotAnswering = "Device not answering";
inline constexpr const char* kChangedElsewhere =
    "Configuration changed by something other than ddhost";

struct Alert {
  std::string text;
  std::int64_t raised = 0;
  std::int64_t cleared = 0;  // 0 while open
};

// The open alerts of a device, oldest first.
std::vector<Alert> openAlerts(store::Database& db, std::int64_t device);
// Every alert of a device, oldest first.
std::vector<Alert> alertHistory(store::Database& db, std::int64_t device);

// What changed when the conditions now holding are `active`: newly raised ones, and cleared
// ones (open before, not active now).
struct AlertChanges {
  std::vector<std::string> raised;
  std::vector<std::string> cleared;
};

// Raises what is active and not open, clears what is open and not active (inside the caller's
// transaction), at `now`.
AlertChanges updateAlerts(store::Database& db, std::int64_t device,
                          const std::set<std::string>& active, std::int64_t now);

// As the bus carries it: {"tag","deviceId","at","alert","state":"raised|cleared"}.
nlohmann::json alertEvent(const PlantDevice& device, const std::string& alert, bool raised,
                          std::int64_t at);

}  // namespace plant
