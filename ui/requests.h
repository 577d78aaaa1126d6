#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/service.h"

// What every route of the page's API does with a request: bounded, parsed strictly, and
// refused with a status and a message when the page may not make it as it stands.
namespace ddhost::ui {

// A request the page may not make as it stands: answered with the status and the message.
class HttpError : public std::runtime_error {
 public:
  HttpError(int status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

constexpr std::size_t kMaxName = 128;
constexpr std::size_t kMaxValue = 1024;
constexpr std::size_t kMaxNames = 256;
constexpr std::size_t kMaxPage = 64;

Response json(int status, const Json& body);
// The body as a JSON object (400, or 413 above kMaxBody).
Json parseBody(const Request& request);
// A string member of at most `max` bytes (400 when absent, not a string or longer).
std::string textField(const Json& body, const char* key, std::size_t max);
// A query parameter of at most kMaxName bytes, or `fallback` when absent.
std::string queryValue(const Request& request, const std::string& key, std::string fallback);
// The page's language ("lang", one of languages()).
std::string language(const Request& request);
// The page's own requests only: a host name that is this machine's when listening on loopback,
// and for a change, JSON (which a form of another site cannot send) from the page's own origin.
void refuseForeign(const Request& request, bool loopback);

// One route of a page's API: the method, the path (exact, or a prefix when it ends with '/')
// and the handler of the owner (a page's service).
template <typename Owner>
struct Route {
  const char* method;
  const char* path;
  Response (Owner::*handler)(const Request&);
};

// The owner's answer from the route of the request's path and method: 404 for a path no route
// has, 405 for a method its route does not take.
template <typename Owner>
Response route(Owner& owner, std::span<const Route<Owner>> routes, const Request& request) {
  bool pathKnown = false;
  for (const Route<Owner>& each : routes) {
    const std::string_view path = each.path;
    const bool matches = path.size() > 1 && path.ends_with('/') ? request.path.starts_with(path)
                                                                : request.path == path;
    if (!matches) continue;
    pathKnown = true;
    if (request.method == each.method) return (owner.*each.handler)(request);
  }
  if (pathKnown) throw HttpError(405, request.method + " is not allowed on " + request.path);
  throw HttpError(404, "nothing at " + request.path);
}

// One of the page's built-in files (404 for a name that is none).
Response assetNamed(std::string_view name);

}  // namespace ddhost::ui
