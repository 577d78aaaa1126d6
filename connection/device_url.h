#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hart/result.h"

namespace connection {

// Where the device is: the simulated transmitter in this process, a HART-IP server, or a serial
// port with a HART modem on the loop.
struct DeviceUrl {
  enum class Kind { Simulated, HartIpTcp, HartIpUdp, Serial };
  Kind kind = Kind::Simulated;
  std::string host;        // HART-IP only
  std::uint16_t port = 0;  // HART-IP only
  std::string path;        // serial only

  // "sim", "hart-ip://127.0.0.1:5094", "hart-ip+udp://[::1]:5094", "serial:/dev/ttyUSB0".
  std::string text() const;
};

// "sim", "hart-ip://HOST[:PORT]" (TCP), "hart-ip+udp://HOST[:PORT]" or "serial:PATH"; the port
// defaults to 5094 and an IPv6 host is written in brackets. Anything else is an error that says
// what is accepted.
hart::Result<DeviceUrl> parseDeviceUrl(std::string_view text);

}  // namespace connection
