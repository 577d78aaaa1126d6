#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/variant.h"

namespace ddhost {

// Current values to give the host's variables, in the order they are set.
class ValueSet {
 public:
  using Entry = std::pair<std::string, platform::Variant>;

  // Replaces the value of `name` where it stands, or appends it.
  void set(std::string_view name, platform::Variant value);
  // Every value of `other` laid over this set.
  void overlay(const ValueSet& other);
  bool contains(std::string_view name) const { return index_.contains(std::string(name)); }
  const std::vector<Entry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;  // name -> position in entries_
};

// The key of a configuration file's header (`ddhost config save`): not a variable name, so a
// saved configuration is also a values file; parseValues passes over it.
inline constexpr std::string_view kConfigurationHeaderKey = "$configuration";
// The key of a configuration file's live readings (measured values, status bytes), kept apart
// from the settings; a values file lays them over the other values all the same.
inline constexpr std::string_view kReadingsKey = "$readings";

// A JSON object of name -> number | string | null, and the same under kReadingsKey. Integers become
// Variant::integer(), numbers written with a fraction or an exponent r8, strings string variants,
// null the null variant; a name given twice keeps its first place and its last value. Raises
// UsageError naming `origin` for malformed JSON, a document that is not an object, a number beyond
// the range of a double, or a value of any other JSON type (naming the key where there is one).
// Linear in the size of the text.
ValueSet parseValues(std::string_view json, std::string_view origin);

// parseValues over the contents of a file; an unreadable file raises UsageError.
ValueSet loadValuesFile(const std::string& path);

}  // namespace ddhost
