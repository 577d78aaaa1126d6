#include "store/database.h"

#include <cstdlib>
#include <regex>

namespace store {

std::string Row::text(std::size_t column) const {
  const std::optional<std::string>& value = columns.at(column);
  return value ? *value : std::string();
}

std::int64_t Row::integer(std::size_t column) const {
  const std::optional<std::string>& value = columns.at(column);
  return value && !value->empty() ? std::stoll(*value) : 0;
}

void Database::transaction(const std::function<void()>& body) {
  if (depth_ > 0) {
    ++depth_;
    try {
      body();
    } catch (...) {
      --depth_;
      throw;
    }
    --depth_;
    return;
  }
  begin();
  depth_ = 1;
  try {
    body();
  } catch (...) {
    depth_ = 0;
    rollback();
    throw;
  }
  depth_ = 0;
  commit();
}

std::string defaultStorePath() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    return std::string(data) + "/ddhost/plant.sqlite";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/ddhost/plant.sqlite";
}

std::string shownUrl(const std::string& url) {
  static const std::regex kPassword(R"(^([a-z]+://[^:/@]*:)[^@]*@)");
  return std::regex_replace(url, kPassword, "$1****@");
}

}  // namespace store
