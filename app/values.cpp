#include "app/values.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "app/errors.h"
#include "app/text_files.h"

namespace ddhost {

using platform::Variant;

void ValueSet::set(std::string_view name, Variant value) {
  auto [at, added] = index_.try_emplace(std::string(name), entries_.size());
  if (added)
    entries_.emplace_back(std::string(name), std::move(value));
  else
    entries_[at->second].second = std::move(value);
}

void ValueSet::overlay(const ValueSet& other) {
  for (const Entry& entry : other.entries_) set(entry.first, entry.second);
}

namespace {

using Json = nlohmann::ordered_json;

// Reads the document event by event straight into a ValueSet: no document tree is built, and the
// key being read is at hand when a value or a number turns out to be bad.
class ValuesReader final : public nlohmann::json_sax<Json> {
 public:
  explicit ValuesReader(std::string_view origin) : origin_(origin) {}

  ValueSet take() { return std::move(values_); }
  const std::optional<std::string>& failure() const { return failure_; }

  bool null() override {
    return scalar("null", [] { return Variant::null(); });
  }
  bool boolean(bool) override { return scalar("boolean", nullptr); }
  bool number_integer(number_integer_t v) override {
    return scalar("number", [v] { return Variant::integer(v); });
  }
  bool number_unsigned(number_unsigned_t v) override {
    return scalar("number", [v] {
      return v > static_cast<number_unsigned_t>(std::numeric_limits<long long>::max())
                 ? Variant::r8(static_cast<double>(v))
                 : Variant::integer(static_cast<long long>(v));
    });
  }
  bool number_float(number_float_t v, const string_t&) override {
    return scalar("number", [v] { return Variant::r8(v); });
  }
  bool string(string_t& v) override {
    return scalar("string", [&v] { return Variant::string(std::move(v)); });
  }
  bool binary(binary_t&) override { return scalar("binary", nullptr); }

  bool start_object(std::size_t) override { return open("object"); }
  bool end_object() override {
    if (depth_-- == 2) readings_ = false;
    return true;
  }
  bool start_array(std::size_t) override { return open("array"); }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool key(string_t& name) override {
    if (depth_ == 1 || (depth_ == 2 && readings_)) key_ = std::move(name);
    return true;
  }

  bool parse_error(std::size_t, const std::string& token,
                   const nlohmann::detail::exception& e) override {
    if (e.id == kNumberOverflow && key_)
      return fail("the number of \"" + *key_ + "\" is out of range: " + token);
    if (e.id == kNumberOverflow) return fail("a number is out of range: " + token);
    return fail("not valid JSON at " + plainJsonError(e.what()));
  }

 private:
  static constexpr int kNumberOverflow = 406;

  // A value: the value of the current key at the top level or among the readings, nothing to
  // do elsewhere deeper down (the header, or an enclosing value refused already).
  template <class Make>
  bool scalar(const char* type, Make make) {
    if (depth_ == 0) return notAnObject();
    if (depth_ > 1 && !(depth_ == 2 && readings_)) return true;
    if constexpr (std::is_same_v<Make, std::nullptr_t>) {
      return wrongType(type);
    } else {
      values_.set(*key_, make());
      return true;
    }
  }
  bool open(const char* type) {
    ++depth_;
    if (depth_ == 1) return std::string_view(type) == "object" || notAnObject();
    // A configuration file's header and its readings are the objects a values file may hold.
    if (depth_ == 2 && std::string_view(type) == "object" && key_ == kReadingsKey) {
      readings_ = true;
      return true;
    }
    if (depth_ == 2)
      return (std::string_view(type) == "object" && key_ == kConfigurationHeaderKey) ||
             wrongType(type);
    if (depth_ == 3 && readings_) return wrongType(type);
    return true;
  }
  bool wrongType(const char* type) {
    return fail("the value of \"" + *key_ + "\" must be a number, a string or null, not " + type);
  }
  bool notAnObject() {
    return fail("expected a JSON object of variable name -> number, string or null");
  }
  bool fail(std::string why) {
    failure_ = origin_ + ": " + why;
    return false;
  }

  std::string origin_;
  ValueSet values_;
  int depth_ = 0;
  bool readings_ = false;  // inside the readings object
  std::optional<std::string> key_;
  std::optional<std::string> failure_;
};

}  // namespace

ValueSet parseValues(std::string_view json, std::string_view origin) {
  ValuesReader reader(origin);
  const bool parsed = Json::sax_parse(json, &reader);
  if (reader.failure()) throw UsageError(*reader.failure());
  if (!parsed) throw UsageError(std::string(origin) + ": malformed JSON");
  return reader.take();
}

ValueSet loadValuesFile(const std::string& path) {
  return parseValues(readTextFile(path, "values file"), "values file '" + path + "'");
}

}  // namespace ddhost
