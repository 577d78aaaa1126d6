#pragma once

#include <nlohmann/json.hpp>
#include <string>

// What a poller hands to the plant's message bus: each device's readings and alerts as JSON.
namespace bus {

// Readings: {"tag", "deviceId", "at", "readings": [{"name", "label", "value", "unit"}]}.
// Alerts:   {"tag", "deviceId", "at", "alert": text, "state": "raised" | "cleared"}.
// Neither call blocks on the broker: a publisher that cannot deliver now keeps or drops.
class Publisher {
 public:
  virtual ~Publisher() = default;
  virtual void publishReadings(const std::string& tag, const nlohmann::json& payload) = 0;
  virtual void publishAlert(const std::string& tag, const nlohmann::json& payload) = 0;
};

}  // namespace bus
