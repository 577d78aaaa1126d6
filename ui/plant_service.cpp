#include "ui/plant_service.h"

#include <utility>

#include "connection/errors.h"
#include "ui/assets.h"
#include "ui/plant_view.h"
#include "ui/requests.h"

namespace ddhost::ui {

struct PlantService::Route {
  const char* method;
  const char* path;  // exact, or a prefix when it ends with '/'
  Response (PlantService::*handler)(const Request&);
};

PlantService::PlantService(PlantSource source, DeviceOpener opener, bool loopback)
    : source_(std::move(source)), opener_(std::move(opener)), loopback_(loopback) {}

Response PlantService::handle(const Request& request) {
  static const Route kRoutes[] = {
      {"GET", "/", &PlantService::root},
      {"GET", "/assets/", &PlantService::asset},
      {"GET", "/api/plant", &PlantService::plant},
      {"POST", "/api/plant/open", &PlantService::open},
  };
  try {
    refuseForeign(request, loopback_);
    bool pathKnown = false;
    for (const Route& route : kRoutes) {
      const std::string_view path = route.path;
      const bool matches = path.size() > 1 && path.ends_with('/') ? request.path.starts_with(path)
                                                                  : request.path == path;
      if (!matches) continue;
      pathKnown = true;
      if (request.method == route.method) return (this->*route.handler)(request);
    }
    if (pathKnown) throw HttpError(405, request.method + " is not allowed on " + request.path);
    throw HttpError(404, "nothing at " + request.path);
  } catch (const HttpError& e) {
    return json(e.status(), {{"error", e.what()}});
  } catch (const connection::DeviceError& e) {
    return json(502, {{"error", e.what()}});
  } catch (const std::exception& e) {
    return json(500, {{"error", e.what()}});
  }
}

Response PlantService::root(const Request&) {
  const Asset* page = findAsset("plant.html");
  if (!page) throw HttpError(500, "the plant page is not built in");
  return {200, std::string(page->contentType), std::string(page->body)};
}

Response PlantService::asset(const Request& request) {
  const Asset* found = findAsset(std::string_view(request.path).substr(sizeof "/assets/" - 1));
  if (!found) throw HttpError(404, "no asset " + request.path);
  return {200, std::string(found->contentType), std::string(found->body)};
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
