#include "store/dialect.h"

#include <array>

namespace store {
namespace {

struct Token {
  std::string_view name;
  std::string_view sqlite;
  std::string_view postgres;
};

constexpr std::array kTokens = {
    Token{"id", "INTEGER PRIMARY KEY AUTOINCREMENT", "BIGSERIAL PRIMARY KEY"},
    Token{"now", "CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER)",
          "CAST(EXTRACT(EPOCH FROM clock_timestamp()) * 1000 AS BIGINT)"},
};

std::string_view spelling(std::string_view name, Engine engine) {
  for (const Token& token : kTokens)
    if (token.name == name) return engine == Engine::Sqlite ? token.sqlite : token.postgres;
  throw StoreError("unknown SQL token {" + std::string(name) + "}");
}

}  // namespace

std::string forEngine(std::string_view sql, Engine engine, bool placeholders) {
  std::string out;
  out.reserve(sql.size() + 16);
  bool quoted = false;
  int parameter = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == '{') {
      const std::size_t end = sql.find('}', i);
      if (end == std::string_view::npos) throw StoreError("unclosed SQL token");
      out += spelling(sql.substr(i + 1, end - i - 1), engine);
      i = end;
    } else if (!quoted && c == '?' && placeholders && engine == Engine::Postgres) {
      out += "$" + std::to_string(++parameter);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace store
