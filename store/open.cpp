#include <array>
#include <string_view>

#include "store/database.h"
#include "store/postgres_database.h"
#include "store/schema.h"
#include "store/sqlite_database.h"

namespace store {
namespace {

// The URL schemes a store may have, and what opens each; a URL without one is a file path.
struct Scheme {
  std::string_view prefix;
  bool keepPrefix;  // libpq takes the whole URI
  std::unique_ptr<Database> (*open)(const std::string&);
};

constexpr std::array kSchemes = {
    Scheme{"postgresql://", true, openPostgres},
    Scheme{"postgres://", true, openPostgres},
    Scheme{"sqlite:", false, openSqlite},
};

std::unique_ptr<Database> openRaw(const std::string& url) {
  if (url.empty()) return openSqlite(defaultStorePath());
  for (const Scheme& scheme : kSchemes)
    if (url.starts_with(scheme.prefix))
      return scheme.open(scheme.keepPrefix ? url : url.substr(scheme.prefix.size()));
  return openSqlite(url);
}

}  // namespace

std::unique_ptr<Database> openStore(const std::string& url) {
  std::unique_ptr<Database> db = openRaw(url);
  migrate(*db);
  return db;
}

}  // namespace store
