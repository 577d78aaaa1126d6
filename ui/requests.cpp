#include "ui/requests.h"

#include <algorithm>

#include "ui/assets.h"
#include "ui/views.h"

namespace ddhost::ui {

Response json(int status, const Json& body) {
  // A text from a device or a store in another encoding is shown as U+FFFD, not refused.
  return {status, "application/json", body.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

Json parseBody(const Request& request) {
  if (request.body.size() > kMaxBody)
    throw HttpError(413, "the request body is larger than " + std::to_string(kMaxBody) + " bytes");
  Json body;
  try {
    body = Json::parse(request.body);
  } catch (const Json::parse_error& e) {
    throw HttpError(400, std::string("the request body is not JSON: ") + e.what());
  }
  if (!body.is_object()) throw HttpError(400, "the request body must be a JSON object");
  return body;
}

std::string textField(const Json& body, const char* key, std::size_t max) {
  const auto it = body.find(key);
  if (it == body.end()) throw HttpError(400, std::string("the request lacks \"") + key + "\"");
  if (!it->is_string()) throw HttpError(400, std::string("\"") + key + "\" must be a string");
  const std::string text = it->get<std::string>();
  if (text.size() > max)
    throw HttpError(
        400, std::string("\"") + key + "\" is longer than " + std::to_string(max) + " bytes");
  return text;
}

std::string queryValue(const Request& request, const std::string& key, std::string fallback) {
  const auto it = request.query.find(key);
  if (it == request.query.end()) return fallback;
  if (it->second.size() > kMaxName) throw HttpError(400, "\"" + key + "\" is too long");
  return it->second;
}

std::string language(const Request& request) {
  const std::string wanted = queryValue(request, "lang", languages().front());
  const auto& all = languages();
  if (std::find(all.begin(), all.end(), wanted) == all.end())
    throw HttpError(400, "no language \"" + wanted + "\"");
  return wanted;
}

namespace {

bool loopbackHost(std::string host) {
  if (host.starts_with("[")) {
    host = host.substr(0, host.find(']') + 1);
  } else if (const std::size_t colon = host.rfind(':'); colon != std::string::npos) {
    host.erase(colon);
  }
  return host == "localhost" || host == "[::1]" || host.starts_with("127.");
}

}  // namespace

void refuseForeign(const Request& request, bool loopback) {
  if (loopback && !loopbackHost(request.host))
    throw HttpError(403, "the page is served to this machine only (Host \"" + request.host + "\")");
  if (request.method != "POST") return;  // no other method changes anything
  if (!request.contentType.starts_with("application/json"))
    throw HttpError(415, "changes are sent as application/json");
  if (!request.origin.empty() && request.origin != "http://" + request.host)
    throw HttpError(403, "a change from another origin (" + request.origin + ") is refused");
}

Response assetNamed(std::string_view name) {
  const Asset* found = findAsset(name);
  if (!found) throw HttpError(404, "no asset /assets/" + std::string(name));
  return {200, std::string(found->contentType), std::string(found->body)};
}

}  // namespace ddhost::ui
