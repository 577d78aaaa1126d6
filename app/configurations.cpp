#include "app/configurations.h"

#include "app/config_file.h"
#include "app/device_names.h"
#include "app/value_text.h"
#include "connection/value_input.h"

namespace ddhost {

configuration::ShownValue shownWithUnit() {
  return [](refhost::Session& session, const std::string& name, const platform::Variant& value) {
    const auto* variable = refhost::impl<refhost::Variable>(session.computeVariable(name));
    if (!variable) return value.describe();
    const std::string unit = unitText(session, name);
    return shownValue(*variable, value) + (unit.empty() ? "" : " " + unit);
  };
}

configuration::Header configurationHeader(refhost::Session& session,
                                          const connection::DeviceIdentity& device,
                                          const connection::DriverIdentity& driver,
                                          std::string source) {
  configuration::Header header =
      configuration::headerFor(session, device, driver, toolVersion(), std::move(source));
  hostcomm::SessionHost host(session);
  const DeviceNames names = deviceNames(host, driver, device.manufacturerId, device.deviceType);
  header.manufacturer = names.manufacturer;
  header.model = names.model;
  return header;
}

configuration::Configuration uploadConfiguration(DeviceSession& session, LiveDevice& live,
                                                 std::ostream& err) {
  const connection::ReadReport report = live.device().upload(progressBar(err));
  configuration::Header header =
      configurationHeader(session.session(), live.device().identity(),
                          connection::driverIdentity(session.information()), live.url().text());
  return configuration::capture(session.session(), report, std::move(header));
}

std::string titles(refhost::Session& session, const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text += (text.empty() ? "" : ", ") + connection::variableTitle(session, name);
  return text;
}

}  // namespace ddhost
