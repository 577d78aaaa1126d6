#pragma once

#include <string>

#include "connection/identity.h"
#include "refhost/session.h"

namespace ddhost {

// A device by name: its manufacturer and its model as the description's own tables give them
// for its codes (the entries of manufacturer_id and device_type, else the common table of
// manufacturers), or the codes in words where no table has them.
struct DeviceNames {
  std::string manufacturer;  // "Veltmark"
  std::string model;         // "Quorvane ZTR2X3"

  // "Veltmark Quorvane ZTR2X3".
  std::string text() const { return manufacturer + " " + model; }
};

DeviceNames deviceNames(refhost::Session& session, int manufacturerId, int deviceType);

// A device that answered, by name and then by its codes: "Veltmark Quorvane ZTR2X3
// (manufacturer 0x11 (17), device type 0x95 (149), device revision 2, device id 304113)".
std::string namedDevice(refhost::Session& session, const connection::DeviceIdentity& device);

}  // namespace ddhost
