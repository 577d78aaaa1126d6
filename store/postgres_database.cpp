#include "store/postgres_database.h"

#include <libpq-fe.h>

#include <cstdio>

#include "store/dialect.h"

namespace store {
namespace {

using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

// Parameters as libpq takes them: texts (or null), the server converts them to the columns'
// types.
struct TextParams {
  std::vector<std::optional<std::string>> texts;
  std::vector<const char*> pointers;

  explicit TextParams(const Params& params) {
    for (const Param& param : params) {
      if (std::holds_alternative<std::nullptr_t>(param))
        texts.emplace_back(std::nullopt);
      else if (const auto* whole = std::get_if<std::int64_t>(&param))
        texts.emplace_back(std::to_string(*whole));
      else if (const auto* real = std::get_if<double>(&param)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", *real);
        texts.emplace_back(buffer);
      } else
        texts.emplace_back(std::get<std::string>(param));
    }
    for (const std::optional<std::string>& text : texts)
      pointers.push_back(text ? text->c_str() : nullptr);
  }
};

class PostgresDatabase final : public Database {
 public:
  explicit PostgresDatabase(const std::string& uri) : connection_(PQconnectdb(uri.c_str())) {
    if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
      const std::string why = connection_ ? PQerrorMessage(connection_) : "out of memory";
      PQfinish(connection_);
      throw StoreError("cannot open the store " + shownUrl(uri) + ": " + trimmed(why));
    }
    // Notices (a table that already exists, ...) are not for the person at the terminal.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
  }
  ~PostgresDatabase() override { PQfinish(connection_); }

  Engine engine() const override { return Engine::Postgres; }

  Rows query(const std::string& sql, const Params& params) override {
    const std::string text = forEngine(sql, Engine::Postgres);
    const TextParams texts(params);
    Result result(PQexecParams(connection_, text.c_str(), static_cast<int>(params.size()), nullptr,
                               texts.pointers.data(), nullptr, nullptr, 0),
                  PQclear);
    check(result.get());
    Rows rows;
    const int columns = PQnfields(result.get());
    for (int r = 0; r < PQntuples(result.get()); ++r) {
      Row row;
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result.get(), r, c))
          row.columns.emplace_back(std::nullopt);
        else
          row.columns.emplace_back(PQgetvalue(result.get(), r, c));
      }
      rows.push_back(std::move(row));
    }
    const char* changed = PQcmdTuples(result.get());
    changes_ = changed && *changed ? std::stoll(changed) : 0;
    return rows;
  }

  std::int64_t changes() const override { return changes_; }

  void script(const std::string& sql) override {
    Result result(PQexec(connection_, forEngine(sql, Engine::Postgres, false).c_str()), PQclear);
    check(result.get());
  }

 protected:
  void begin() override { script("BEGIN"); }
  void commit() override { script("COMMIT"); }
  void rollback() override { PQclear(PQexec(connection_, "ROLLBACK")); }

 private:
  static std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }
  void check(PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    throw StoreError("PostgreSQL: " + trimmed(PQerrorMessage(connection_)));
  }

  PGconn* connection_;
  std::int64_t changes_ = 0;
};

}  // namespace

std::unique_ptr<Database> openPostgres(const std::string& uri) {
  return std::make_unique<PostgresDatabase>(uri);
}

}  // namespace store
