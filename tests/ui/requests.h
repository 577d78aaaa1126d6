// Requests as the page sends them: a loopback Host and, for changes, JSON from its own origin.

#pragma once

#include <map>
#include <string>
#include <utility>

#include "ui/service.h"

namespace ui_test {

inline constexpr const char* kHost = "127.0.0.1:8080";

inline ddhost::ui::Request get(const std::string& path,
                               std::map<std::string, std::string> query = {}) {
  return {"GET", path, std::move(query), "", kHost, "", ""};
}

inline ddhost::ui::Request post(const std::string& path, const std::string& body) {
  return {"POST", path, {}, body, kHost, "http://127.0.0.1:8080", "application/json"};
}

}  // namespace ui_test
