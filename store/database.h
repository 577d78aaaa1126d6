#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// A database engine as the plant code sees it: parameterised statements written once in the
// common dialect (see dialect.h), text results, and transactions. SQLite and PostgreSQL behind
// one interface; nothing here knows which.
namespace store {

// A failure of the engine: a connection refused, a statement rejected, a constraint broken.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A parameter: null, a whole number, a real number or a text.
using Param = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using Params = std::vector<Param>;

// One row of a result, every column as text (none for SQL NULL).
struct Row {
  std::vector<std::optional<std::string>> columns;

  std::string text(std::size_t column) const;      // "" for NULL
  std::int64_t integer(std::size_t column) const;  // 0 for NULL
  bool null(std::size_t column) const { return !columns.at(column).has_value(); }
};
using Rows = std::vector<Row>;

enum class Engine { Sqlite, Postgres };

class Database {
 public:
  virtual ~Database() = default;

  virtual Engine engine() const = 0;
  // One statement in the common dialect with `?` placeholders; its rows, if any. Outside a
  // transaction() the statement is its own transaction.
  virtual Rows query(const std::string& sql, const Params& params = {}) = 0;
  // Rows changed by the last statement.
  virtual std::int64_t changes() const = 0;
  // Several statements without parameters (the schema's), inside the current transaction.
  virtual void script(const std::string& sql) = 0;
  // Runs `body` in one transaction: committed when it returns, rolled back when it throws.
  // Nested calls join the outer transaction.
  void transaction(const std::function<void()>& body);

 protected:
  virtual void begin() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;

 private:
  int depth_ = 0;
};

// Opens a store by its URL: "postgresql://..." or "postgres://..." (a libpq connection URI),
// "sqlite:PATH" or a plain file path; an empty URL is the default file (defaultStorePath).
// The schema is created or brought up to date. StoreError when the store cannot be opened.
std::unique_ptr<Database> openStore(const std::string& url);

// $XDG_DATA_HOME/ddhost/plant.sqlite, else ~/.local/share/ddhost/plant.sqlite.
std::string defaultStorePath();

// The URL as it may be shown: a password in it replaced by "****".
std::string shownUrl(const std::string& url);

}  // namespace store
