#include <optional>
#include <string_view>

#include "app/item_names.h"
#include "cli/dump.h"

namespace ddhost {
namespace {

// Lines longer than this are broken up: one list entry per line.
constexpr std::size_t kWidth = 100;

bool isRef(const Json& value) {
  return value.is_object() && value.size() == 2 && value.contains("name") &&
         value.contains("kind") && value["kind"].is_number_integer();
}

std::string scalar(const Json& value) {
  if (isRef(value))
    return value["name"].get<std::string>() + " (" + kindName(value["kind"].get<std::int64_t>()) +
           ")";
  if (value.is_null()) return "Nothing";
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool isInline(const Json& value) {
  if (!value.is_array()) return !value.is_object() || isRef(value);
  for (const Json& element : value)
    if (element.is_array() || (element.is_object() && !isRef(element))) return false;
  return true;
}

std::string inlineText(const Json& value) {
  if (!value.is_array()) return scalar(value);
  std::string text = "[";
  for (std::size_t i = 0; i < value.size(); ++i) text += (i ? ", " : "") + scalar(value[i]);
  return text + "]";
}

// Nothing to show: null, or an object whose every field is nothing to show.
bool isBlank(const Json& value) {
  if (value.is_null()) return true;
  if (!value.is_object() || isRef(value)) return false;
  for (const auto& [key, field] : value.items())
    if (!isBlank(field)) return false;
  return true;
}

// "key: value, key: value" for a small object of plain fields, to keep list entries on one line.
std::optional<std::string> oneLine(const Json& object) {
  if (!object.is_object() || isRef(object)) return std::nullopt;
  std::string line;
  for (const auto& [key, value] : object.items()) {
    if (isBlank(value)) continue;
    if (!isInline(value)) return std::nullopt;
    line += (line.empty() ? "" : ", ") + key + ": " + inlineText(value);
    if (line.size() > kWidth) return std::nullopt;
  }
  return line;
}

}  // namespace

void writeFields(const Json& object, int indent, std::ostream& out) {
  const std::string pad(static_cast<std::size_t>(indent), ' ');
  for (const auto& [key, value] : object.items()) {
    if (isBlank(value)) continue;
    if (isInline(value) && (!value.is_array() || inlineText(value).size() <= kWidth)) {
      out << pad << key << ": " << inlineText(value) << "\n";
    } else if (value.is_object()) {
      out << pad << key << ":\n";
      writeFields(value, indent + 2, out);
    } else {
      out << pad << key << ":\n";
      for (const Json& element : value) {
        if (isInline(element)) {
          out << pad << "  - " << inlineText(element) << "\n";
        } else if (std::optional<std::string> line = oneLine(element)) {
          out << pad << "  - " << *line << "\n";
        } else {
          out << pad << "  -\n";
          writeFields(element, indent + 4, out);
        }
      }
    }
  }
}

namespace {

void writeItems(const Json& items, std::string_view what, std::ostream& out) {
  for (const Json& item : items) {
    std::string title(what);
    if (what == "relation") title = kindName(item["kind"].get<std::int64_t>());
    out << "\n" << title << " " << item["name"].get<std::string>() << "\n";
    Json fields = item;
    fields.erase("name");
    if (what == "relation") fields.erase("kind");
    if (fields.contains("errors") && fields["errors"].empty()) fields.erase("errors");
    writeFields(fields, 2, out);
  }
}

}  // namespace

void writeDumpText(const Json& document, std::ostream& out) {
  out << "values (" << document["values"].size() << "):\n";
  for (const auto& [name, value] : document["values"].items())
    out << "  " << name << " = " << scalar(value) << "\n";
  out << "errors (" << document["errors"].size() << "):\n";
  for (const Json& message : document["errors"]) out << "  " << message.get<std::string>() << "\n";
  writeFields(
      {{"command list", document["command_list"]}, {"relation list", document["relation_list"]}}, 0,
      out);
  writeItems(document["arrays"], "array", out);
  writeItems(document["collections"], "collection", out);
  writeItems(document["variables"], "variable", out);
  writeItems(document["commands"], "command", out);
  writeItems(document["menus"], "menu", out);
  writeItems(document["methods"], "method", out);
  writeItems(document["relations"], "relation", out);
}

}  // namespace ddhost
