#include "configuration/configuration.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "connection/value_input.h"
#include "platform/unlock_code.h"
#include "refhost/objects.h"
#include "refhost/recorder.h"

namespace configuration {
namespace {

using platform::Variant;
using platform::VarType;

constexpr std::int32_t kClassDynamic = 9;

bool whole(const Variant& v) {
  switch (v.type()) {
    case VarType::Bool:
    case VarType::UI1:
    case VarType::I2:
    case VarType::I4:
      return true;
    default:
      return false;
  }
}

std::string withoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

std::string utcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string Header::describe() const {
  std::string text;
  for (const std::string* name : {&manufacturer, &model})
    if (!name->empty()) text += (text.empty() ? "" : " ") + *name;
  if (!text.empty()) text += ", ";
  text += tag.empty() ? std::string("no tag") : "tag \"" + tag + "\"";
  text += ", device id " + std::to_string(deviceId);
  if (!saved.empty()) text += ", saved " + saved;
  if (!source.empty()) text += " from " + source;
  if (!edited.empty()) text += ", edited " + edited;
  return text;
}

const Variant* Configuration::find(std::string_view name) const {
  for (const std::vector<Value>* list : {&values, &readings})
    for (const Value& value : *list)
      if (value.first == name) return &value.second;
  return nullptr;
}

const std::string* Configuration::unknownWhy(std::string_view name) const {
  for (const Reason& reason : unknown)
    if (reason.first == name) return &reason.second;
  return nullptr;
}

void Configuration::set(refhost::Session& session, const std::string& name, Variant value) {
  std::erase_if(unknown, [&](const Reason& reason) { return reason.first == name; });
  for (Value& held : values)
    if (held.first == name) {
      held.second = std::move(value);
      return;
    }
  // Before the first value registered after it.
  const std::vector<host::Ref<host::IItem>> items = session.items(host::ItemKind::Variable);
  std::vector<std::string> order;
  for (const auto& item : items) order.push_back(item->ItemRef()->Name());
  const auto rank = [&](const std::string& n) {
    return std::find(order.begin(), order.end(), n) - order.begin();
  };
  const auto at = std::find_if(values.begin(), values.end(),
                               [&](const Value& held) { return rank(held.first) > rank(name); });
  values.insert(at, {name, std::move(value)});
}

const std::vector<Reason>& withheldVariables() {
  static const std::vector<Reason> withheld = {
      {platform::kUnlockCodeVariable,
       "it holds the device's access code while the device is open"}};
  return withheld;
}

bool isWithheld(std::string_view name) {
  const std::vector<Reason>& all = withheldVariables();
  return std::any_of(all.begin(), all.end(), [&](const Reason& r) { return r.first == name; });
}

bool isReading(refhost::Session& session, const std::string& name) {
  refhost::CallRecorder::Pause pause;
  if (!session.findItem(name, host::ItemKind::Variable)) return false;
  const auto* variable = refhost::impl<refhost::Variable>(session.computeVariable(name));
  return variable && variable->classFlags()->Flag(kClassDynamic) != 0 &&
         !connection::handlingAllowsWriting(*variable);
}

Header headerFor(refhost::Session& session, const connection::DeviceIdentity& device,
                 const connection::DriverIdentity& driver, std::string tool, std::string source) {
  Header header;
  header.device = driver.deviceName;
  header.manufacturerId = device.manufacturerId;
  header.deviceType = device.deviceType;
  header.deviceRevision = device.deviceRevision;
  header.ddRevision = driver.ddRevision;
  header.deviceId = device.deviceId;
  const Variant tag = session.value("tag");
  header.tag = tag.type() == VarType::String ? withoutTrailingBlanks(tag.asString()) : "";
  header.saved = utcNow();
  header.tool = std::move(tool);
  header.source = std::move(source);
  return header;
}

Configuration capture(refhost::Session& session, const connection::ReadReport& upload,
                      Header header) {
  Configuration out;
  out.header = std::move(header);
  const auto stored = [&](const std::string& name) {
    return std::find(upload.stored.begin(), upload.stored.end(), name) != upload.stored.end();
  };
  for (const host::Ref<host::IItem>& item : session.items(host::ItemKind::Variable)) {
    const std::string name = item->ItemRef()->Name();
    if (!stored(name)) continue;
    if (isWithheld(name)) continue;
    (isReading(session, name) ? out.readings : out.values).emplace_back(name, session.value(name));
  }
  for (const Reason& reason : upload.unknown)
    if (!isWithheld(reason.first)) out.unknown.push_back(reason);
  for (const Reason& reason : withheldVariables())
    if (stored(reason.first)) out.withheld.push_back(reason);
  return out;
}

bool sameValue(const Variant& a, const Variant& b) {
  if (a.isNumeric() && b.isNumeric()) {
    if (whole(a) && whole(b)) return a.toDouble() == b.toDouble();
    return static_cast<float>(a.toDouble()) == static_cast<float>(b.toDouble());
  }
  if (a.type() == VarType::String && b.type() == VarType::String)
    return withoutTrailingBlanks(a.asString()) == withoutTrailingBlanks(b.asString());
  return a.type() == b.type() && (a.isEmpty() || a.isNull());
}

std::optional<std::string> headerMismatch(const Configuration& file,
                                          const connection::DriverIdentity& driver) {
  if (!file.header) return "it has no configuration header to say which device it is for";
  connection::DeviceIdentity saved;
  saved.manufacturerId = file.header->manufacturerId;
  saved.deviceType = file.header->deviceType;
  saved.deviceRevision = file.header->deviceRevision;
  const std::optional<std::string> differs = connection::identityDifferences(saved, driver);
  if (!differs) return std::nullopt;
  return "it was saved from another device: " + *differs;
}

ValuesScope::~ValuesScope() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    session_.setValue(it->first, it->second);
}

void ValuesScope::set(const std::string& name, const Variant& value) {
  if (!session_.findItem(name, host::ItemKind::Variable)) return;
  const bool seen = std::any_of(saved_.begin(), saved_.end(),
                                [&](const Value& entry) { return entry.first == name; });
  if (!seen) saved_.emplace_back(name, session_.value(name));
  session_.setValue(name, value);
}

void ValuesScope::set(const std::vector<Value>& values) {
  for (const Value& value : values) set(value.first, value.second);
}

}  // namespace configuration
