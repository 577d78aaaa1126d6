#pragma once

// The store of a test on either engine: an SQLite file in a temporary directory, or a fresh
// database of one throw-away PostgreSQL cluster that the test program shares.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "store/database.h"
#include "store/postgres_database.h"
#include "tests/support/postgres_server.h"

namespace plant_test {

enum class Kind { Sqlite, Postgres };

inline std::string kindName(const testing::TestParamInfo<Kind>& info) {
  return info.param == Kind::Sqlite ? "Sqlite" : "Postgres";
}

// The engine's name where GoogleTest shows a parameter.
inline void PrintTo(Kind kind, std::ostream* out) {
  *out << (kind == Kind::Sqlite ? "SQLite" : "PostgreSQL");
}

// The cluster, started by the first test that needs it and stopped when the program ends.
inline test_support::PostgresServer& cluster() {
  static test_support::PostgresServer server;
  return server;
}

// A temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/ddhost-plant-XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The URL of a new, empty store of this kind; skips the test when PostgreSQL cannot run here.
inline std::string freshStore(Kind kind, const TempDir& dir) {
  if (kind == Kind::Sqlite) return dir.path() + "/plant.sqlite";
  test_support::PostgresServer& server = cluster();
  if (!server.problem().empty()) return {};
  static std::atomic<int> made{0};
  const std::string name = "plant" + std::to_string(++made);
  store::openPostgres(server.uri())->script("CREATE DATABASE " + name);
  return server.uri(name);
}

#define PLANT_STORE_OR_SKIP(url, kind, dir)                  \
  const std::string url = plant_test::freshStore(kind, dir); \
  if (url.empty()) GTEST_SKIP() << "PostgreSQL cannot run here: " << plant_test::cluster().problem()

}  // namespace plant_test
