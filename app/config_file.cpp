#include "app/config_file.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "app/describe.h"
#include "app/errors.h"
#include "app/text_files.h"
#include "app/values.h"

namespace ddhost {
namespace {

using configuration::Header;
using configuration::Reason;

Json reasons(const std::vector<Reason>& list) {
  Json out = Json::object();
  for (const auto& [name, why] : list) out[name] = why;
  return out;
}

Json headerJson(const Header& h, const configuration::Configuration& c) {
  Json out = {{"device", h.device},
              {"manufacturer", h.manufacturer},
              {"model", h.model},
              {"manufacturer_id", h.manufacturerId},
              {"device_type", h.deviceType},
              {"device_revision", h.deviceRevision},
              {"dd_revision", h.ddRevision},
              {"device_id", h.deviceId},
              {"tag", h.tag},
              {"saved", h.saved},
              {"tool", h.tool},
              {"source", h.source}};
  if (!h.edited.empty()) out["edited"] = h.edited;
  out["unknown"] = reasons(c.unknown);
  out["withheld"] = reasons(c.withheld);
  return out;
}

class HeaderReader {
 public:
  HeaderReader(const Json& header, std::string_view origin) : header_(header), origin_(origin) {}

  std::string text(const char* key) const {
    const auto it = header_.find(key);
    if (it == header_.end() || it->is_null()) return {};
    if (!it->is_string()) fail(key, "a string");
    return it->get<std::string>();
  }
  long long number(const char* key, long long low, long long high) const {
    const auto it = header_.find(key);
    if (it == header_.end() || !it->is_number_integer()) fail(key, "a whole number");
    const long long value = it->get<long long>();
    if (value < low || value > high)
      fail(key, "within " + std::to_string(low) + "-" + std::to_string(high));
    return value;
  }
  std::vector<Reason> reasons(const char* key) const {
    std::vector<Reason> out;
    const auto it = header_.find(key);
    if (it == header_.end() || it->is_null()) return out;
    if (!it->is_object()) fail(key, "an object of variable name -> reason");
    for (const auto& [name, why] : it->items()) {
      if (!why.is_string()) fail(key, "an object of variable name -> reason");
      out.emplace_back(name, why.get<std::string>());
    }
    return out;
  }

 private:
  [[noreturn]] void fail(const char* key, const std::string& what) const {
    throw UsageError(std::string(origin_) + ": the configuration header's \"" + key +
                     "\" must be " + what);
  }
  const Json& header_;
  std::string_view origin_;
};

}  // namespace

std::string toolVersion() {
  return std::string("ddhost ") + TARN_VERSION;
}

std::string configurationText(const configuration::Configuration& configuration) {
  Json document = Json::object();
  if (configuration.header)
    document[std::string(kConfigurationHeaderKey)] =
        headerJson(*configuration.header, configuration);
  for (const auto& [name, value] : configuration.values) document[name] = plainValue(value);
  if (!configuration.readings.empty()) {
    Json readings = Json::object();
    for (const auto& [name, value] : configuration.readings) readings[name] = plainValue(value);
    document[std::string(kReadingsKey)] = std::move(readings);
  }
  return document.dump(2) + "\n";
}

configuration::Configuration parseConfiguration(std::string_view text, std::string_view origin) {
  configuration::Configuration out;
  const ValueSet values = parseValues(text, origin);
  // parseValues has read the document already: it is a JSON object.
  const Json document = Json::parse(text);
  const auto readings = document.find(std::string(kReadingsKey));
  for (const auto& [name, value] : values.entries())
    (readings != document.end() && readings->contains(name) ? out.readings : out.values)
        .emplace_back(name, value);
  const auto header = document.find(std::string(kConfigurationHeaderKey));
  if (header == document.end()) return out;
  if (!header->is_object())
    throw UsageError(std::string(origin) + ": \"" + std::string(kConfigurationHeaderKey) +
                     "\" must be the configuration header (an object)");
  const HeaderReader read(*header, origin);
  Header h;
  h.device = read.text("device");
  h.manufacturer = read.text("manufacturer");
  h.model = read.text("model");
  h.manufacturerId = static_cast<int>(read.number("manufacturer_id", 0, 0xFF));
  h.deviceType = static_cast<int>(read.number("device_type", 0, 0xFFFF));
  h.deviceRevision = static_cast<int>(read.number("device_revision", 0, 0xFF));
  h.ddRevision = static_cast<int>(read.number("dd_revision", 0, 0xFF));
  h.deviceId = static_cast<std::uint32_t>(read.number("device_id", 0, 0xFFFFFF));
  h.tag = read.text("tag");
  h.saved = read.text("saved");
  h.tool = read.text("tool");
  h.source = read.text("source");
  h.edited = read.text("edited");
  out.unknown = read.reasons("unknown");
  out.withheld = read.reasons("withheld");
  out.header = std::move(h);
  return out;
}

configuration::Configuration loadConfiguration(const std::string& path) {
  return parseConfiguration(readTextFile(path, "configuration file"),
                            "configuration file '" + path + "'");
}

void saveConfiguration(const configuration::Configuration& configuration, const std::string& path,
                       std::ostream& standardOutput) {
  const std::string text = configurationText(configuration);
  if (path == "-") {
    standardOutput << text;
    return;
  }
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path temporary =
      target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw std::runtime_error("cannot write configuration file '" + path + "'");
    }
  }
  std::error_code error;
  fs::rename(temporary, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw std::runtime_error("cannot write configuration file '" + path + "': " + error.message());
  }
}

}  // namespace ddhost
