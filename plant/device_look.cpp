#include "plant/device_look.h"

#include <array>
#include <sstream>

#include "app/config_file.h"
#include "app/configurations.h"
#include "app/value_text.h"
#include "connection/connected_device.h"
#include "hart/status.h"

namespace plant {
namespace {

constexpr const char* kDeviceStatus = "device_status";

// Device status bits that are no alert: events a host notes (a configuration change is judged
// apart), and the loop current a multi-drop device always holds fixed.
struct QuietBit {
  int bit;
  bool onlyMultidrop;
};
constexpr std::array kQuietBits = {
    QuietBit{hart::device_status::kConfigurationChanged, false},
    QuietBit{hart::device_status::kColdStart, false},
    QuietBit{hart::device_status::kLoopCurrentFixed, true},
};

bool quiet(const std::string& variable, int bit, int address) {
  if (variable != kDeviceStatus) return false;
  for (const QuietBit& entry : kQuietBits)
    if (entry.bit == bit && (!entry.onlyMultidrop || address != 0)) return true;
  return false;
}

refhost::Variable* variableOf(refhost::Session& session, const std::string& name) {
  return refhost::impl<refhost::Variable>(
      session.object<host::IVariable>(name, host::ItemKind::Variable));
}

std::string labelOf(refhost::Session& session, const std::string& name) {
  const refhost::Variable* variable = variableOf(session, name);
  const std::string label = variable ? ddhost::shownText(variable->label()) : std::string();
  return label.empty() ? name : label;
}

}  // namespace

DeviceLook::DeviceLook(PlantDevice device, ddhost::ModuleOptions module, ddhost::DeviceArgs link,
                       LinkPool& links, std::ostream& err)
    : device_(std::move(device)),
      module_(std::move(module)),
      args_(std::move(link)),
      links_(links),
      err_(err) {
  args_.url = device_.url;
  args_.address = device_.address;
}

DeviceLook::~DeviceLook() {
  live_.reset();
  session_.reset();
}

void DeviceLook::connect() {
  const ddhost::ChosenValues values = ddhost::chooseValues({});
  session_ = std::make_unique<ddhost::DeviceSession>(module_, values, err_);
  live_ = std::make_unique<ddhost::LiveDevice>(*session_, links_.link(args_, err_), args_, err_);
  const connection::DeviceIdentity& identity = live_->device().identity();
  if (identity.manufacturerId != device_.manufacturerId ||
      identity.deviceType != device_.deviceType || identity.deviceId != device_.deviceId)
    throw connection::DeviceError("another device (device id " + std::to_string(identity.deviceId) +
                                  ") answers at " + device_.url + " address " +
                                  std::to_string(device_.address));
  monitored_ = ddhost::monitoredVariables(session_->session(), live_->device());
  plan_ = live_->device().planner().plan({monitored_.all(), false});
}

Look DeviceLook::look(bool wholeConfiguration) {
  try {
    if (!live_) connect();
    return read(wholeConfiguration);
  } catch (const std::exception& e) {
    // A device that stopped answering is connected afresh at the next look.
    live_.reset();
    session_.reset();
    plan_.reset();
    Look look;
    look.problem = e.what();
    return look;
  }
}

std::optional<std::string> DeviceLook::configuration() {
  if (!live_) return std::nullopt;
  try {
    std::ostringstream ignored;
    return ddhost::configurationText(ddhost::uploadConfiguration(*session_, *live_, ignored));
  } catch (const std::exception& e) {
    err_ << "ddhost: " << device_.name() << ": the configuration could not be read: " << e.what()
         << "\n";
    return std::nullopt;
  }
}

Look DeviceLook::read(bool wholeConfiguration) {
  refhost::Session& session = session_->session();
  connection::ConnectedDevice& device = live_->device();
  Look look;
  const connection::ReadReport report = device.execute(*plan_);
  if (report.stored.empty() && !report.unknown.empty())
    throw connection::DeviceError(report.unknown.front().second);
  look.answered = true;
  for (const std::string& name : monitored_.shown) {
    const refhost::Variable* variable = variableOf(session, name);
    if (!variable) continue;
    look.readings.push_back({{"name", name},
                             {"label", labelOf(session, name)},
                             {"value", ddhost::shownValue(*variable, session.value(name))},
                             {"unit", ddhost::unitText(session, name)}});
  }
  for (const std::string& name : monitored_.statuses) {
    const platform::Variant value = session.value(name);
    const refhost::Variable* variable = variableOf(session, name);
    if (!variable || !value.isNumeric()) continue;
    const long long bits = static_cast<long long>(value.toDouble());
    if (name == kDeviceStatus)
      look.configurationChanged = (bits & hart::device_status::kConfigurationChanged) != 0;
    for (int bit = 1; bit <= 0x80; bit <<= 1)
      if ((bits & bit) != 0 && !quiet(name, bit, device_.address))
        look.statusAlerts.insert(labelOf(session, name) + ": " +
                                 ddhost::shownValue(*variable, platform::Variant::i4(bit)));
  }
  if (wholeConfiguration) {
    std::ostringstream ignored;
    look.configuration =
        ddhost::configurationText(ddhost::uploadConfiguration(*session_, *live_, ignored));
  }
  return look;
}

}  // namespace plant
