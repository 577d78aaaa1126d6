#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "ui/service.h"

// The plant page's server side, apart from HTTP: the plant from the store, and each device's
// own page opened on request. Requests are refused as the device page refuses them.
namespace ddhost::ui {

// The store's overview of the plant, read afresh on every request (see plantView).
using PlantSource = std::function<nlohmann::json()>;
// Opens the page of the device at `url` and polling `address` (connecting to it the first time)
// and returns that page's address.
using DeviceOpener = std::function<std::string(const std::string& url, int address)>;

class PlantService {
 public:
  // `loopback`: the page is served on a loopback address only (see ServiceOptions).
  PlantService(PlantSource source, DeviceOpener opener, bool loopback = true);

  Response handle(const Request& request);

 private:
  Response root(const Request& request);
  Response asset(const Request& request);
  Response plant(const Request& request);
  Response open(const Request& request);
  Json overview();

  PlantSource source_;
  DeviceOpener opener_;
  bool loopback_;
};

}  // namespace ddhost::ui
