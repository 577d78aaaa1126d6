#include "hostcomm/address.h"

namespace hostcomm {

hart::Result<hart::Address> uniqueAddress(HostVariables& host, bool primaryMaster) {
  std::uint32_t parts[3] = {};
  const char* names[3] = {"manufacturer_id", "device_type", "device_id"};
  for (int i = 0; i < 3; ++i) {
    const platform::Variant value = host.value(names[i]);
    if (!value.isNumeric() || value.toDouble() < 0)
      return hart::Error{hart::ErrorCode::ValueNotEncodable,
                         std::string("no ") + names[i] + " to address the device by"};
    parts[i] = static_cast<std::uint32_t>(value.toDouble());
  }
  return hart::Address::unique(static_cast<std::uint8_t>(parts[0]),
                               static_cast<std::uint8_t>(parts[1]), parts[2], primaryMaster);
}

}  // namespace hostcomm
