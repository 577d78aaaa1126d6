#include "ui/plant_service.h"

#include <utility>

#include "connection/errors.h"
#include "ui/plant_view.h"
#include "ui/requests.h"

namespace ddhost::ui {

PlantService::PlantService(PlantSource source, DeviceOpener opener, bool loopback)
    : source_(std::move(source)), opener_(std::move(opener)), loopback_(loopback) {}

Response PlantService::handle(const Request& request) {
  static const Route<PlantService> kRoutes[] = {
      {"GET", "/", &PlantService::root},
      {"GET", "/assets/", &PlantService::asset},
      {"GET", "/api/plant", &PlantService::plant},
      {"POST", "/api/plant/open", &PlantService::open},
  };
  try {
    refuseForeign(request, loopback_);
    return route<PlantService>(*this, kRoutes, request);
  } catch (const HttpError& e) {
    return json(e.status(), {{"error", e.what()}});
  } catch (const connection::DeviceError& e) {
    return json(502, {{"error", e.what()}});
  } catch (const std::exception& e) {
    return json(500, {{"error", e.what()}});
  }
}

Response PlantService::root(const Request&) {
  return assetNamed("plant.html");
}

Response PlantService::asset(const Request& request) {
  return assetNamed(std::string_view(request.path).substr(sizeof "/assets/" - 1));
}

Json PlantService::overview() {
  nlohmann::json raw;
  try {
    raw = source_();
  } catch (const std::exception& e) {
    // The store is another program (a database server): the page says so and asks again later.
    throw HttpError(503, std::string("the store does not answer: ") + e.what());
  }
  return plantView(raw);
}

Response PlantService::plant(const Request&) {
  return json(200, overview());
}

Response PlantService::open(const Request& request) {
  const Json body = parseBody(request);
  const std::string key = textField(body, "key", kMaxValue);
  // Only a device of the store: the page never connects to a place a request makes up.
  const Json plant = overview();
  for (const Json& device : plant["devices"]) {
    if (device["key"] != key) continue;
    if (!opener_) throw HttpError(501, "this server opens no device pages");
    return json(
        200, {{"page", opener_(device["url"].get<std::string>(), device["address"].get<int>())}});
  }
  throw HttpError(404, "the store holds no device at " + key);
}

}  // namespace ddhost::ui
