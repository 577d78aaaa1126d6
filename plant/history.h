#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "plant/alerts.h"
#include "plant/audit.h"
#include "plant/inventory.h"
#include "store/database.h"

// What the store holds of a device over time, and the plant at a glance.
namespace plant {

struct Reading {
  std::string name;
  std::string label;
  std::string value;
  std::string unit;
};

// One poll's readings.
struct ReadingSet {
  std::int64_t at = 0;
  std::vector<Reading> readings;
};

// The last `limit` polls' readings of a device, oldest first.
std::vector<ReadingSet> readingHistory(store::Database& db, std::int64_t device, int limit);
// The latest readings; none before the first answered poll.
std::optional<ReadingSet> latestReadings(store::Database& db, std::int64_t device);

nlohmann::json readingsJson(const std::vector<Reading>& readings);

// Every device of the plant with its health ("ok", "alert": an alert is open, "silent": it does
// not answer, "unknown": never polled), its latest readings, open alerts and last change:
// {"devices":[{"tag","manufacturer","model","deviceId","url","address","health","lastSeen",
//   "readings":[...],"readingsAt","alerts":[{"text","since"}],"lastChange":{...}|null}]}
nlohmann::json overview(store::Database& db);

}  // namespace plant
