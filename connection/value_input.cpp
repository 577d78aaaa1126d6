#include "connection/value_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "connection/dependencies.h"
#include "connection/errors.h"
#include "connection/texts.h"
#include "host/type_kind.h"
#include "refhost/objects.h"
#include "refhost/recorder.h"

namespace connection {
namespace {

using platform::Variant;

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2155;

std::string trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::optional<double> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  // strtod reads hexadecimal and "inf"; a person typing a setting means decimal digits.
  if (text.find_first_of("xXpP") != std::string::npos) return std::nullopt;
  return value;
}

std::optional<long long> wholeNumber(const std::string& text) {
  const std::optional<double> value = number(text);
  if (!value || *value != std::floor(*value) || std::fabs(*value) > 9.0e15) return std::nullopt;
  return static_cast<long long>(*value);
}

std::string shown(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

// The variable's object with every attribute computed afresh from the current values.
refhost::Variable& computed(refhost::Session& session, const std::string& variable) {
  refhost::CallRecorder::Pause pause;
  if (!session.findItem(variable, host::ItemKind::Variable))
    throw InputError("no variable named '" + variable + "'");
  session.clearAttributes(variable, host::ItemKind::Variable);
  host::Ref<host::IVariable> object = session.computeVariable(variable);
  session.computeVarValidity(variable);
  return *refhost::impl<refhost::Variable>(object);
}

class Reader {
 public:
  Reader(refhost::Session& session, const std::string& variable, std::string_view text)
      : title_(variableTitle(session, variable)),
        variable_(computed(session, variable)),
        type_(*refhost::impl<refhost::VarType>(variable_.type())),
        text_(text),
        trimmed_(trim(text)) {}

  Variant read() {
    const std::int32_t code = type_.kind().value_or(-1);
    const auto kind = static_cast<host::TypeKind>(code);
    switch (kind) {
      case host::TypeKind::Float:
        return real();
      case host::TypeKind::UnsignedInteger:
        return whole();
      case host::TypeKind::Enumerated:
        return enumerated();
      case host::TypeKind::BitEnumerated:
        return bits();
      case host::TypeKind::Index:
        return index();
      case host::TypeKind::Ascii:
      case host::TypeKind::PackedAscii:
        return characters(kind == host::TypeKind::PackedAscii);
      case host::TypeKind::Date:
        return date();
      default:
        throw InputError(title_ + " has a type (kind " + std::to_string(code) +
                         ") that takes no entered values");
    }
  }

 private:
  [[noreturn]] void refuse(const std::string& why) const {
    throw InputError("\"" + std::string(text_) + "\" " + why);
  }

  void inRange(double value) const {
    const auto bound = [&](const std::map<std::int32_t, Variant>& bounds) -> std::optional<double> {
      const auto it = bounds.find(0);
      if (it == bounds.end() || !it->second.isNumeric()) return std::nullopt;
      return it->second.toDouble();
    };
    const std::optional<double> low = bound(type_.minValues());
    const std::optional<double> high = bound(type_.maxValues());
    const std::string range = " (" + (low ? shown(*low) : std::string("-")) + " to " +
                              (high ? shown(*high) : std::string("-")) + ")";
    if (low && value < *low)
      refuse("is below the smallest value " + shown(*low) + " of " + title_ + range);
    if (high && value > *high)
      refuse("is above the largest value " + shown(*high) + " of " + title_ + range);
  }

  Variant real() const {
    const std::optional<double> value = number(trimmed_);
    if (!value) refuse("is not a number (" + title_ + " takes a decimal number)");
    if (std::fabs(*value) > std::numeric_limits<float>::max())
      refuse("is beyond the range of a single-precision number");
    inRange(*value);
    return Variant::r4(static_cast<float>(*value));
  }

  Variant whole() const {
    const std::optional<long long> value = wholeNumber(trimmed_);
    const int size = std::clamp<int>(type_.size().value_or(4), 1, 4);
    const double largest = std::ldexp(1.0, 8 * size) - 1;
    if (!value) refuse("is not a whole number (" + title_ + " takes whole numbers)");
    if (*value < 0) refuse("is below the smallest value 0 of " + title_);
    if (static_cast<double>(*value) > largest)
      refuse("is above the largest value " + shown(largest) + " of " + title_);
    inRange(static_cast<double>(*value));
    return Variant::integer(*value);
  }

  std::vector<std::pair<std::int32_t, std::string>> enumEntries() const {
    std::vector<std::pair<std::int32_t, std::string>> out;
    for (const auto& entry : type_.enumValues()) {
      const auto* own = refhost::impl<refhost::EnumValue>(entry.entry);
      out.emplace_back(entry.value, own ? own->description().value_or("") : "");
    }
    return out;
  }

  std::vector<std::pair<std::int32_t, std::string>> bitEntries() const {
    std::vector<std::pair<std::int32_t, std::string>> out;
    for (const auto& entry : type_.bitEnumValues()) {
      const auto* own = refhost::impl<refhost::BitEnumValue>(entry.entry);
      out.emplace_back(entry.value, own ? own->description().value_or("") : "");
    }
    return out;
  }

  static std::string choices(const std::vector<std::pair<std::int32_t, std::string>>& entries) {
    std::string text;
    for (const auto& [value, description] : entries)
      text += (text.empty() ? "" : ", ") + std::to_string(value) + " \"" +
              textSegments(description).front().text + "\"";
    return text;
  }

  // The values whose description matches `wanted` in some language: exactly, else ignoring
  // letter case and surrounding blanks.
  static std::set<std::int32_t> byDescription(
      const std::vector<std::pair<std::int32_t, std::string>>& entries, const std::string& wanted) {
    std::set<std::int32_t> exact, loose;
    for (const auto& [value, description] : entries)
      for (const TextSegment& segment : textSegments(description)) {
        if (segment.text == wanted) exact.insert(value);
        if (lower(trim(segment.text)) == lower(wanted)) loose.insert(value);
      }
    return exact.empty() ? loose : exact;
  }

  Variant enumerated() const {
    const auto entries = enumEntries();
    if (std::optional<long long> value = wholeNumber(trimmed_)) {
      for (const auto& entry : entries)
        if (entry.first == *value) return Variant::integer(*value);
      refuse("is not a value of " + title_ + "; its entries: " + choices(entries));
    }
    const std::set<std::int32_t> found = byDescription(entries, trimmed_);
    if (found.empty())
      refuse("is not an entry of " + title_ + "; its entries: " + choices(entries));
    if (found.size() > 1) {
      std::string values;
      for (std::int32_t v : found) values += (values.empty() ? "" : ", ") + std::to_string(v);
      refuse("names several entries of " + title_ + " (values " + values +
             "); enter the value instead");
    }
    return Variant::integer(*found.begin());
  }

  Variant bits() const {
    const auto entries = bitEntries();
    std::int32_t all = 0;
    for (const auto& entry : entries) all |= entry.first;
    if (std::optional<long long> value = wholeNumber(trimmed_)) {
      if (*value < 0 || (*value & ~static_cast<long long>(all)) != 0)
        refuse("holds bits that " + title_ + " does not have; its bits: " + choices(entries));
      return Variant::integer(*value);
    }
    std::int32_t value = 0;
    std::size_t start = 0;
    while (start <= trimmed_.size()) {
      const std::size_t comma = std::min(trimmed_.find(',', start), trimmed_.size());
      const std::string part = trim(std::string_view(trimmed_).substr(start, comma - start));
      if (!part.empty()) {
        const std::set<std::int32_t> found = byDescription(entries, part);
        if (found.size() != 1)
          refuse("names no single bit of " + title_ + " (\"" + part +
                 "\"); its bits: " + choices(entries));
        value |= *found.begin();
      }
      start = comma + 1;
    }
    return Variant::integer(value);
  }

  Variant index() const {
    const std::optional<long long> value = wholeNumber(trimmed_);
    const auto& valid = type_.validIndices();
    std::vector<std::int16_t> indices;
    if (valid && *valid)
      if (const auto* list = refhost::impl<refhost::IndexValueList>(*valid))
        indices = list->entries();
    if (value && std::find(indices.begin(), indices.end(), *value) != indices.end())
      return Variant::integer(*value);
    std::string listed;
    for (std::int16_t i : indices) listed += (listed.empty() ? "" : ", ") + std::to_string(i);
    refuse("is not an element number of " + title_ + " (" + listed + ")");
  }

  Variant characters(bool packed) const {
    const std::size_t size = static_cast<std::size_t>(std::max<int>(type_.size().value_or(0), 0));
    std::string value(text_);
    for (char& c : value) {
      const auto u = static_cast<unsigned char>(c);
      if (packed && u >= 'a' && u <= 'z') c = static_cast<char>(std::toupper(u));
      const unsigned char shown = static_cast<unsigned char>(c);
      const bool allowed =
          packed ? (shown >= 0x20 && shown <= 0x5F) : (shown >= 0x20 && shown < 0x7F);
      if (!allowed)
        refuse(std::string("holds a character that ") + title_ +
               (packed ? " cannot hold (packed ASCII: blank to '_', letters, digits and "
                         "punctuation without lower case)"
                       : " cannot hold (printable ASCII only)"));
    }
    if (value.size() > size)
      refuse("is " + std::to_string(value.size()) + " characters long; " + title_ + " holds " +
             std::to_string(size));
    return Variant::string(value);
  }

  Variant date() const {
    int a = 0, b = 0, c = 0;
    char s1 = 0, s2 = 0;
    int used = 0;
    const bool scanned =
        std::sscanf(trimmed_.c_str(), "%d%c%d%c%d%n", &a, &s1, &b, &s2, &c, &used) == 5 &&
        static_cast<std::size_t>(used) == trimmed_.size();
    int day = 0, month = 0, year = 0;
    if (scanned && s1 == '-' && s2 == '-') {
      year = a, month = b, day = c;
    } else if (scanned && s1 == '/' && s2 == '/') {
      day = a, month = b, year = c;
    } else {
      refuse("is not a date (YYYY-MM-DD) for " + title_);
    }
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < kFirstYear || year > kLastYear)
      refuse("is outside the years " + std::to_string(kFirstYear) + " to " +
             std::to_string(kLastYear) + " that " + title_ + " holds");
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
        (month == 2 && day == 29 && !leap))
      refuse("is not a day of the calendar");
    char held[48];
    std::snprintf(held, sizeof held, "%02d/%02d/%04d", day, month, year);
    return Variant::string(held);
  }

  std::string title_;
  refhost::Variable& variable_;
  refhost::VarType& type_;
  std::string_view text_;
  std::string trimmed_;
};

// The description of an enumeration's entry, "" when it has none.
std::string entryText(refhost::Session& session, const std::string& variable, double value) {
  const auto* type = refhost::impl<refhost::VarType>(computed(session, variable).type());
  for (const auto& entry : type->enumValues())
    if (entry.value == value)
      if (const auto* own = refhost::impl<refhost::EnumValue>(entry.entry))
        return textSegments(own->description().value_or("")).front().text;
  return {};
}

// For a variable whose handling follows another value (the special mode's display unit follows
// the operating mode): the values of one enumeration it reads that would let it be written, in
// words ("Oper.mode (manu_mode) is spec. (now FNU)"); nothing when no single value does.
std::optional<std::string> writableWhen(refhost::Session& session, const std::string& variable) {
  for (const std::string& other : variablesReadBy(session, variable)) {
    const Variant now = session.value(other);
    std::vector<std::int32_t> entries;
    {
      const auto* type = refhost::impl<refhost::VarType>(computed(session, other).type());
      if (type->kind() != host::code(host::TypeKind::Enumerated)) continue;
      for (const auto& entry : type->enumValues()) entries.push_back(entry.value);
    }
    std::string allowing;
    for (std::int32_t value : entries) {
      if (now.isNumeric() && now.toDouble() == value) continue;
      session.setValue(other, Variant::integer(value));
      const bool writable = handlingAllowsWriting(computed(session, variable));
      session.setValue(other, now);
      if (writable) allowing += (allowing.empty() ? "" : " or ") + entryText(session, other, value);
    }
    computed(session, variable);
    if (allowing.empty()) continue;
    const std::string current = now.isNumeric() ? entryText(session, other, now.toDouble()) : "";
    return variableTitle(session, other) + " is " + allowing +
           (current.empty() ? std::string() : " (now " + current + ")");
  }
  return std::nullopt;
}

}  // namespace

std::string variableTitle(refhost::Session& session, const std::string& variable) {
  refhost::CallRecorder::Pause pause;
  const host::Ref<host::IVariable> object =
      session.object<host::IVariable>(variable, host::ItemKind::Variable);
  const auto* own = refhost::impl<refhost::Variable>(object);
  if (own && !own->label()) session.computeVariable(variable);
  const std::string label = own && own->label() ? textSegments(*own->label()).front().text : "";
  return label.empty() ? variable : label + " (" + variable + ")";
}

platform::Variant parseValue(refhost::Session& session, const std::string& variable,
                             std::string_view text) {
  if (!session.findItem(variable, host::ItemKind::Variable))
    throw InputError("no variable named '" + variable + "'");
  return Reader(session, variable, text).read();
}

platform::Variant checkedValue(refhost::Session& session, const std::string& variable,
                               const platform::Variant& value) {
  if (value.type() == platform::VarType::String)
    return parseValue(session, variable, value.asString());
  if (!value.isNumeric() || value.type() == platform::VarType::Bool)
    throw InputError(variableTitle(session, variable) + " cannot take " + value.describe());
  // Seventeen significant digits give the same double back, so the number is checked as it is.
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value.toDouble());
  return parseValue(session, variable, text);
}

bool handlingAllowsWriting(const refhost::Variable& variable) {
  const auto& handling = variable.handling();
  const auto write = handling.find(0);
  return handling.empty() || (write != handling.end() && write->second != 0);
}

void checkEditable(refhost::Session& session, const std::string& variable) {
  refhost::Variable& object = computed(session, variable);
  const std::string title = variableTitle(session, variable);
  if (!handlingAllowsWriting(object)) {
    if (std::optional<std::string> when = writableWhen(session, variable))
      throw InputError(title + " can be written only when " + *when);
    throw InputError(title + " is read-only: its handling does not allow writing");
  }
  if (object.valid().value_or(platform::kTrue) == 0) {
    std::string reads;
    for (const std::string& name : variablesValidityReads(session, variable))
      reads += (reads.empty() ? "" : ", ") + name;
    throw InputError(title + " is not valid with the current values" +
                     (reads.empty() ? std::string() : " of " + reads) +
                     "; it cannot be written now");
  }
}

}  // namespace connection
