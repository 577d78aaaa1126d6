#include "app/value_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

#include "app/compute.h"
#include "app/describe.h"
#include "app/printable.h"
#include "connection/dependencies.h"
#include "connection/texts.h"
#include "host/type_kind.h"
#include "platform/unlock_code.h"

namespace ddhost {

using platform::Variant;
using platform::VarType;

namespace {

// The unit codes of the standard tables that stand for no unit.
constexpr double kUnitNotUsed = 250;
constexpr double kUnitNone = 251;

// A value through the variable's display format when that is a plain printf conversion
// (".2f", "4u", "%G"); anything else is shown as the number itself.
std::string formatNumber(double value, std::string format) {
  if (!format.empty() && format.front() == '%') format.erase(0, 1);
  static const std::regex conversion(R"([-+ 0#]*[0-9]{0,3}(\.[0-9]{1,2})?[diuxXfFeEgG])");
  char buffer[128];
  if (std::regex_match(format, conversion)) {
    const char type = format.back();
    const std::string spec = "%" + format.substr(0, format.size() - 1);
    if (type == 'd' || type == 'i')
      std::snprintf(buffer, sizeof buffer, (spec + "lld").c_str(),
                    static_cast<long long>(std::llround(value)));
    else if (type == 'u' || type == 'x' || type == 'X')
      std::snprintf(buffer, sizeof buffer, (spec + "ll" + type).c_str(),
                    static_cast<unsigned long long>(std::llround(std::max(value, 0.0))));
    else
      std::snprintf(buffer, sizeof buffer, (spec + type).c_str(), value);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
  }
  // Field widths ("4u") pad for a host's columns; a tree line reads better without them.
  std::string shown = buffer;
  return shown.substr(std::min(shown.find_first_not_of(' '), shown.size()));
}

}  // namespace

bool isHiddenValue(std::string_view variable, const Variant& value) {
  return variable == platform::kUnlockCodeVariable && value.isNumeric() && value.toDouble() != 0;
}

void hideUnlockCode(refhost::Session& session, std::int32_t secret) {
  session.recorder().hideNumber(secret);
  const host::Ref<host::IVariable> lock =
      session.object<host::IVariable>(platform::kUnlockCodeVariable, host::ItemKind::Variable);
  if (const auto* variable = refhost::impl<refhost::Variable>(lock))
    session.recorder().hideValuesOf(variable->serial());
}

Json exportedValue(std::string_view variable, const Variant& value) {
  return isHiddenValue(variable, value) ? Json(kHiddenValue) : plainValue(value);
}

std::string inLanguage(std::string_view text, std::string_view language) {
  const std::vector<connection::TextSegment> segments = connection::textSegments(text);
  for (const connection::TextSegment& segment : segments)
    if (!segment.tag.empty() && segment.tag == language) return segment.text;
  if (!segments.front().text.empty()) return segments.front().text;
  for (const connection::TextSegment& segment : segments)
    if (segment.tag == "en") return segment.text;
  return {};
}

std::string shownText(const std::optional<std::string>& text, std::string_view language) {
  if (!text) return {};
  return language.empty() ? defaultLanguage(*text) : inLanguage(*text, language);
}

std::string shownValue(const refhost::Variable& variable, const Variant& value,
                       std::string_view language) {
  if (value.isEmpty()) return "(no value)";
  if (variable.itemRef() && isHiddenValue(refhost::refState(variable.itemRef()).first, value))
    return kHiddenValue;
  if (value.isNull()) return "(null)";
  if (value.type() == VarType::String) return quotedPrintable(value.asString());
  if (!value.isNumeric()) return value.describe();
  const auto* type = refhost::impl<refhost::VarType>(variable.type());
  const double number = value.toDouble();
  const std::int32_t kind = type ? type->kind().value_or(-1) : -1;
  if (kind == host::code(host::TypeKind::Enumerated)) {
    for (const auto& [entryValue, entry] : type->enumValues())
      if (entryValue == number)
        if (const auto* own = refhost::impl<refhost::EnumValue>(entry))
          return shownText(own->description(), language);
    return formatNumber(number, "g") + " (no such entry)";
  }
  if (kind == host::code(host::TypeKind::BitEnumerated)) {
    const auto bits = static_cast<std::int32_t>(number);
    std::string shown;
    for (const auto& [bit, entry] : type->bitEnumValues()) {
      const auto* own = refhost::impl<refhost::BitEnumValue>(entry);
      if ((bits & bit) && own)
        shown += (shown.empty() ? "" : ", ") + shownText(own->description(), language);
    }
    return formatNumber(number, "g") + (shown.empty() ? "" : " (" + shown + ")");
  }
  std::string format = type ? type->displayFormat().value_or("g") : "g";
  // A display format is for floating-point values: a whole-number variable shows whole numbers.
  const bool whole = kind == host::code(host::TypeKind::UnsignedInteger) ||
                     kind == host::code(host::TypeKind::Index);
  if (whole &&
      (format.empty() || std::string_view("diuxX").find(format.back()) == std::string_view::npos))
    format = "d";
  return formatNumber(number, format);
}

std::string unitText(refhost::Session& session, const std::string& name,
                     std::string_view language) {
  const auto* variable = refhost::impl<refhost::Variable>(
      session.object<host::IVariable>(name, host::ItemKind::Variable));
  if (!variable) return {};
  std::string unit = shownText(variable->constantUnit(), language);
  if (!unit.empty()) return unit;
  const std::optional<std::string> holder = connection::unitVariableOf(session, name);
  if (!holder) return {};
  const auto* unitVariable = refhost::impl<refhost::Variable>(session.computeVariable(*holder));
  if (!unitVariable || !unitVariable->value().isNumeric()) return {};
  const double code = unitVariable->value().toDouble();
  if (code == kUnitNotUsed || code == kUnitNone) return {};
  return shownValue(*unitVariable, unitVariable->value(), language);
}

std::string variableLine(refhost::Session& session, const std::string& name) {
  const host::Ref<host::IItem> item = session.findItem(name, host::ItemKind::Variable);
  if (!item) return name + "  (no variable of this name)";
  const ComputeOutcome outcome = computeItem(session, item);
  const auto* variable = refhost::impl<refhost::Variable>(item->AsVariable());
  if (!variable) return name;
  const std::string label = shownText(variable->label());
  const std::string unit = unitText(session, name);
  std::string line = (label.empty() ? name : label + " (" + name + ")") + " = " +
                     shownValue(*variable, variable->value()) + (unit.empty() ? "" : " " + unit);
  if (variable->valid().value_or(platform::kTrue) == 0) line += "  (invalid)";
  if (outcome.failure) line += "  (computing it failed: " + *outcome.failure + ")";
  return line;
}

}  // namespace ddhost
