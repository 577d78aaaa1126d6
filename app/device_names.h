#pragma once

#include <string>

#include "connection/identity.h"
#include "hostcomm/session_host.h"

namespace ddhost {

// A device's manufacturer and model as a person knows them.
struct DeviceNames {
  std::string manufacturer;  // "Veltmark", or the code: "0x26 (38)"
  std::string model;         // "Quorvane ZTR2X3", or the code
  bool named = false;        // both came from the description

  // "Veltmark Quorvane ZTR2X3".
  std::string text() const { return manufacturer + " " + model; }
};

// The names the description gives the codes: the enumerations of manufacturer_id and
// device_type, as the driver computes them. A device type code is its manufacturer's own, so
// the model is named only for a device of the driver's manufacturer; a code the description
// does not name is shown as a code.
DeviceNames deviceNames(hostcomm::SessionHost& host, const connection::DriverIdentity& driver,
                        int manufacturerId, int deviceType);

// A device that answered, by name and then by its codes: "Veltmark Quorvane ZTR2X3
// (manufacturer 0x11 (17), device type 0x95 (149), device revision 2, device id 304113)".
std::string namedDevice(hostcomm::SessionHost& host, const connection::DriverIdentity& driver,
                        const connection::DeviceIdentity& device);

}  // namespace ddhost
