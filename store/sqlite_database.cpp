#include "store/sqlite_database.h"

#include <sqlite3.h>

#include <filesystem>

#include "store/dialect.h"

namespace store {
namespace {

// How long a writer waits for another process's transaction before giving up.
constexpr int kBusyTimeoutMs = 10000;

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("cannot open the store " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // The write-ahead log lets readers go on while a poller writes; foreign keys are off by
    // default in SQLite.
    script("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;");
  }
  ~SqliteDatabase() override { sqlite3_close_v2(db_); }

  Engine engine() const override { return Engine::Sqlite; }

  Rows query(const std::string& sql, const Params& params) override {
    const std::string text = forEngine(sql, Engine::Sqlite);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, text.c_str(), -1, &statement, nullptr) != SQLITE_OK)
      fail("cannot prepare");
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(statement, sqlite3_finalize);
    for (std::size_t i = 0; i < params.size(); ++i)
      bind(statement, static_cast<int>(i + 1), params[i]);
    Rows rows;
    for (;;) {
      const int step = sqlite3_step(statement);
      if (step == SQLITE_DONE) break;
      if (step != SQLITE_ROW) fail("the statement failed");
      Row row;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        const unsigned char* value = sqlite3_column_text(statement, c);
        if (value)
          row.columns.emplace_back(reinterpret_cast<const char*>(value));
        else
          row.columns.emplace_back(std::nullopt);
      }
      rows.push_back(std::move(row));
    }
    changes_ = sqlite3_changes(db_);
    return rows;
  }

  std::int64_t changes() const override { return changes_; }

  void script(const std::string& sql) override {
    const std::string text = forEngine(sql, Engine::Sqlite, false);
    char* message = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string why = message ? message : "unknown error";
      sqlite3_free(message);
      throw StoreError("SQLite: " + why);
    }
  }

 protected:
  // IMMEDIATE takes the write lock at once, so two writers wait for each other instead of one
  // failing halfway.
  void begin() override { script("BEGIN IMMEDIATE"); }
  void commit() override { script("COMMIT"); }
  void rollback() override {
    char* ignored = nullptr;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, &ignored);
    sqlite3_free(ignored);
  }

 private:
  void bind(sqlite3_stmt* statement, int at, const Param& param) {
    int result = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(param))
      result = sqlite3_bind_null(statement, at);
    else if (const auto* whole = std::get_if<std::int64_t>(&param))
      result = sqlite3_bind_int64(statement, at, *whole);
    else if (const auto* real = std::get_if<double>(&param))
      result = sqlite3_bind_double(statement, at, *real);
    else {
      const std::string& text = std::get<std::string>(param);
      result = sqlite3_bind_text(statement, at, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT);
    }
    if (result != SQLITE_OK) fail("cannot bind a parameter");
  }
  [[noreturn]] void fail(const std::string& what) {
    throw StoreError("SQLite: " + what + ": " + sqlite3_errmsg(db_));
  }

  sqlite3* db_ = nullptr;
  std::int64_t changes_ = 0;
};

}  // namespace

std::unique_ptr<Database> openSqlite(const std::string& path) {
  return std::make_unique<SqliteDatabase>(path);
}

}  // namespace store
