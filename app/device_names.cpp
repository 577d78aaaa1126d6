#include "app/device_names.h"

#include <cstdio>

#include "app/describe.h"
#include "host/variable.h"

namespace ddhost {
namespace {

std::string codeText(int code) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%02X (%d)", code, code);
  return text;
}

// The description's text for a value of an enumerated variable; empty when it has none.
std::string enumerationText(hostcomm::SessionHost& host, const std::string& variable, int code) {
  const host::Ref<host::IVarType> type = host.computedType(variable);
  if (!type) return {};
  const host::Ref<host::IEnumValue> entry = type->EnumValue(code);
  return entry ? defaultLanguage(entry->Description()) : std::string();
}

}  // namespace

DeviceNames deviceNames(hostcomm::SessionHost& host, const connection::DriverIdentity& driver,
                        int manufacturerId, int deviceType) {
  DeviceNames names;
  names.manufacturer = enumerationText(host, "manufacturer_id", manufacturerId);
  if (manufacturerId == driver.manufacturerId)
    names.model = enumerationText(host, "device_type", deviceType);
  names.named = !names.manufacturer.empty() && !names.model.empty();
  if (names.manufacturer.empty()) names.manufacturer = codeText(manufacturerId);
  if (names.model.empty()) names.model = codeText(deviceType);
  return names;
}

std::string namedDevice(hostcomm::SessionHost& host, const connection::DriverIdentity& driver,
                        const connection::DeviceIdentity& device) {
  return deviceNames(host, driver, device.manufacturerId, device.deviceType).text() + " (" +
         device.describe() + ")";
}

}  // namespace ddhost
