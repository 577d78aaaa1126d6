#include "ui/plant_view.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace ddhost::ui {
namespace {

using In = nlohmann::json;

// The lights of the page, in the order its summary counts them.
constexpr std::array<std::string_view, 4> kHealths = {"ok", "alert", "silent", "unknown"};
constexpr std::string_view kNoLight = "unknown";

// A member as text: a string as it is, a number or a truth value as JSON writes it, nothing as "".
std::string text(const In& object, const char* key) {
  if (!object.is_object()) return "";
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

const In& list(const In& object, const char* key) {
  static const In kEmpty = In::array();
  if (!object.is_object()) return kEmpty;
  const auto it = object.find(key);
  return it != object.end() && it->is_array() ? *it : kEmpty;
}

Json texts(const In& object, std::initializer_list<const char*> keys) {
  Json out = Json::object();
  for (const char* key : keys) out[key] = text(object, key);
  return out;
}

std::string health(const In& device) {
  const std::string given = text(device, "health");
  return std::find(kHealths.begin(), kHealths.end(), given) != kHealths.end()
             ? given
             : std::string(kNoLight);
}

int address(const In& device) {
  const auto it = device.find("address");
  return it != device.end() && it->is_number_integer() ? it->get<int>() : 0;
}

Json deviceView(const In& device) {
  Json out = texts(device, {"tag", "manufacturer", "model", "deviceId", "url"});
  out["address"] = address(device);
  out["key"] = plantKey(out["url"].get<std::string>(), address(device));
  out["health"] = health(device);
  out["lastSeen"] = text(device, "lastSeen");
  Json readings = Json::array();
  for (const In& reading : list(device, "readings"))
    readings.push_back(texts(reading, {"name", "label", "value", "unit"}));
  out["readings"] = std::move(readings);
  out["readingsAt"] = text(device, "readingsAt");
  Json alerts = Json::array();
  for (const In& alert : list(device, "alerts")) alerts.push_back(texts(alert, {"text", "since"}));
  out["alerts"] = std::move(alerts);
  const auto change = device.find("lastChange");
  out["lastChange"] = change != device.end() && change->is_object()
                          ? texts(*change, {"at", "who", "variable", "old", "new"})
                          : Json(nullptr);
  return out;
}

}  // namespace

std::string plantKey(const std::string& url, int address) {
  return url + "#" + std::to_string(address);
}

Json plantView(const nlohmann::json& overview) {
  if (!overview.is_object() || !overview.contains("devices") || !overview["devices"].is_array())
    throw std::runtime_error("the store's overview holds no list of devices");
  Json counts = Json::object();
  for (std::string_view light : kHealths) counts[std::string(light)] = 0;
  Json devices = Json::array();
  for (const In& device : overview["devices"]) {
    if (!device.is_object()) continue;
    Json view = deviceView(device);
    Json& count = counts[view["health"].get<std::string>()];
    count = count.get<int>() + 1;
    devices.push_back(std::move(view));
  }
  return {{"devices", std::move(devices)}, {"counts", std::move(counts)}};
}

}  // namespace ddhost::ui
