#pragma once

#include "app/describe.h"

// The plant as the page shows it, made from the store's overview: every device with its health
// light, its last readings, its open alerts and its last change. The overview comes from
// another process's database, so it is taken as input: every text becomes a string, a health
// the page has no light for becomes "unknown", and what is missing is empty.
namespace ddhost::ui {

// {"devices": [{"key", "tag", "manufacturer", "model", "deviceId", "url", "address", "health",
// "lastSeen", "readings": [{"name", "label", "value", "unit"}], "readingsAt", "alerts":
// [{"text", "since"}], "lastChange": {"at", "who", "variable", "old", "new"} | null}],
// "counts": {"ok", "alert", "silent", "unknown"}}. "key" names the device's place (URL and
// polling address) for the page's requests. std::runtime_error when the overview holds no list
// of devices.
Json plantView(const nlohmann::json& overview);

// The key plantView gives the device at `url` and polling `address`.
std::string plantKey(const std::string& url, int address);

}  // namespace ddhost::ui
