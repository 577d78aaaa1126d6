#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/data_model.h"

namespace connection {

// Who the driver describes: the codes its module name carries ("..._D11950204": manufacturer
// 0x11, device type 0x95, device revision 2, DD revision 4) and the device's name.
struct DriverIdentity {
  int manufacturerId = 0;
  int deviceType = 0;
  int deviceRevision = 0;
  int ddRevision = 0;
  std::string deviceName;
};

// From a module name such as "TARNQLX_D11950204.dll"; nothing when it carries no identity.
std::optional<DriverIdentity> driverIdentityFromName(std::string_view serverName);
// From the driver's KernelInformation (ServerName and DeviceName). Raises std::runtime_error when
// the module name carries no identity.
DriverIdentity driverIdentity(const host::Ref<host::IKernelInformation>& information);

// Who answered command 0.
struct DeviceIdentity {
  int manufacturerId = -1;
  int deviceType = -1;
  int deviceRevision = -1;  // transmitter_revision
  int universalRevision = -1;
  std::uint32_t deviceId = 0;
  std::string tag;  // when known

  // "manufacturer 0x11 (17), device type 0x95 (149), device revision 2, device id 304113".
  std::string describe() const;
};

// What differs between the device and the driver, in words; nothing when they match.
std::optional<std::string> identityMismatch(const DeviceIdentity& device,
                                            const DriverIdentity& driver);
// The same without the sentence around it: "device type 0x96 (150) where the driver describes
// 0x95 (149) (the driver: ...)", for identities that come from elsewhere (a file's header).
std::optional<std::string> identityDifferences(const DeviceIdentity& device,
                                               const DriverIdentity& driver);

}  // namespace connection
