#include "tools/values.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tools/errors.h"

namespace ddhost {

using platform::Variant;

void ValueSet::set(std::string_view name, Variant value) {
  for (Entry& entry : entries_) {
    if (entry.first == name) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(name), std::move(value));
}

void ValueSet::overlay(const ValueSet& other) {
  for (const Entry& entry : other.entries_) set(entry.first, entry.second);
}

ValueSet parseValues(std::string_view json, std::string_view origin) {
  nlohmann::ordered_json document;
  try {
    document = nlohmann::ordered_json::parse(json);
  } catch (const nlohmann::json::parse_error& e) {
    throw UsageError(std::string(origin) + ": malformed JSON: " + e.what());
  }
  if (!document.is_object())
    throw UsageError(std::string(origin) +
                     ": expected a JSON object of variable name -> number, string or null");
  ValueSet values;
  for (const auto& [name, value] : document.items()) {
    if (value.is_null())
      values.set(name, Variant::null());
    else if (value.is_number_unsigned() &&
             value.get<unsigned long long>() > std::numeric_limits<long long>::max())
      values.set(name, Variant::r8(value.get<double>()));
    else if (value.is_number_integer())
      values.set(name, Variant::integer(value.get<long long>()));
    else if (value.is_number_float())
      values.set(name, Variant::r8(value.get<double>()));
    else if (value.is_string())
      values.set(name, Variant::string(value.get<std::string>()));
    else
      throw UsageError(std::string(origin) + ": the value of \"" + name +
                       "\" must be a number, a string or null, not " + value.type_name());
  }
  return values;
}

ValueSet loadValuesFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path))
    throw UsageError("cannot read values file '" + path + "'");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw UsageError("cannot read values file '" + path + "'");
  return parseValues(text.str(), "values file '" + path + "'");
}

}  // namespace ddhost
