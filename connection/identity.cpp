#include "connection/identity.h"

#include <cstdio>
#include <stdexcept>

namespace connection {
namespace {

std::string code(int value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%02X (%d)", value, value);
  return buffer;
}

int hexPair(std::string_view text) {
  int value = 0;
  for (char c : text) {
    value *= 16;
    if (c >= '0' && c <= '9')
      value += c - '0';
    else if (c >= 'A' && c <= 'F')
      value += c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      value += c - 'a' + 10;
    else
      return -1;
  }
  return value;
}

}  // namespace

std::optional<DriverIdentity> driverIdentityFromName(std::string_view serverName) {
  const std::size_t dot = serverName.find('.');
  const std::string_view stem = serverName.substr(0, dot);
  const std::size_t marker = stem.rfind("_D");
  if (marker == std::string_view::npos || stem.size() - marker - 2 != 8) return std::nullopt;
  const std::string_view codes = stem.substr(marker + 2);
  DriverIdentity identity;
  int* const fields[] = {&identity.manufacturerId, &identity.deviceType, &identity.deviceRevision,
                         &identity.ddRevision};
  for (std::size_t i = 0; i < 4; ++i) {
    *fields[i] = hexPair(codes.substr(2 * i, 2));
    if (*fields[i] < 0) return std::nullopt;
  }
  return identity;
}

DriverIdentity driverIdentity(const host::Ref<host::IKernelInformation>& information) {
  const std::string name = information->ServerName();
  std::optional<DriverIdentity> identity = driverIdentityFromName(name);
  if (!identity)
    throw std::runtime_error("the driver module name '" + name +
                             "' does not carry the device's identity codes");
  identity->deviceName = information->DeviceName();
  return *identity;
}

std::string DeviceIdentity::describe() const {
  std::string text = "manufacturer " + code(manufacturerId) + ", device type " + code(deviceType) +
                     ", device revision " + std::to_string(deviceRevision) + ", device id " +
                     std::to_string(deviceId);
  if (!tag.empty()) text += ", tag \"" + tag + "\"";
  return text;
}

std::optional<std::string> identityDifferences(const DeviceIdentity& device,
                                               const DriverIdentity& driver) {
  std::string differs;
  const auto check = [&](const char* what, int found, int described, bool asCode) {
    if (found == described) return;
    differs += (differs.empty() ? "" : ", ") + std::string(what) + " " +
               (asCode ? code(found) : std::to_string(found)) + " where the driver describes " +
               (asCode ? code(described) : std::to_string(described));
  };
  check("manufacturer", device.manufacturerId, driver.manufacturerId, true);
  check("device type", device.deviceType, driver.deviceType, true);
  check("device revision", device.deviceRevision, driver.deviceRevision, false);
  if (differs.empty()) return std::nullopt;
  return differs + " (the driver: " +
         (driver.deviceName.empty() ? std::string("this driver") : driver.deviceName) +
         ", manufacturer " + code(driver.manufacturerId) + ", device type " +
         code(driver.deviceType) + ", device revision " + std::to_string(driver.deviceRevision) +
         ")";
}

std::optional<std::string> identityMismatch(const DeviceIdentity& device,
                                            const DriverIdentity& driver) {
  const std::optional<std::string> differs = identityDifferences(device, driver);
  if (!differs) return std::nullopt;
  return "the device is not the one the driver describes: " + *differs;
}

}  // namespace connection
