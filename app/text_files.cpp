#include "app/text_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string_view>

#include "app/errors.h"

namespace ddhost {
namespace {

// The parser's names for what it read or expected, as a person says them.
struct Token {
  std::string_view parser;
  std::string_view words;
};
constexpr Token kTokens[] = {
    {"string literal", "a text in double quotes"},
    {"number literal", "a number"},
    {"end of input", "the end of the file"},
    {"'[', '{', or a literal", "a value"},
    {"literal", "a value"},
    {"true literal", "true"},
    {"false literal", "false"},
    {"null literal", "null"},
};

// The parser's descriptions of a bad token, as a person says them.
constexpr Token kProblems[] = {
    {"invalid literal", "a word JSON does not know (a text needs double quotes)"},
    {"invalid string: missing closing quote", "a text without its closing double quote"},
    {"invalid number", "a malformed number"},
};

std::string words(const std::string& token) {
  for (const Token& t : kTokens)
    if (t.parser == token) return std::string(t.words);
  return token;
}

}  // namespace

std::string readTextFile(const std::string& path, const std::string& what) {
  std::ifstream in(path, std::ios::binary);
  const int error = errno;
  if (std::filesystem::is_directory(path))
    throw UsageError("cannot read the " + what + " '" + path + "': it is a directory");
  if (!in) throw UsageError("cannot read the " + what + " '" + path + "': " + std::strerror(error));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw UsageError("cannot read the " + what + " '" + path + "': a read error");
  return text.str();
}

std::string plainJsonError(const std::string& message) {
  std::string text = message;
  // "[json.exception.parse_error.101] " is the parser's own bookkeeping.
  static const std::regex prefix(R"(^\[json\.exception\.[a-z_]+\.[0-9]+\] )");
  text = std::regex_replace(text, prefix, "");
  static const std::regex located(
      R"(^parse error at (line [0-9]+, column [0-9]+): (syntax error while parsing [^-]* - )?(.*)$)");
  std::smatch parts;
  if (!std::regex_match(text, parts, located)) return text;
  const std::string where = parts[1];
  std::string what = parts[3];
  what = what.substr(0, what.find("; last read:"));
  static const std::regex swapped(R"(^unexpected (.*); expected (.*)$)");
  std::smatch tokens;
  if (std::regex_match(what, tokens, swapped)) {
    what = words(tokens[1]) + " where " + words(tokens[2]) + " should be";
  } else {
    for (const Token& problem : kProblems)
      if (what.starts_with(problem.parser)) {
        what = std::string(problem.words);
        break;
      }
  }
  return where + ": " + what;
}

}  // namespace ddhost
