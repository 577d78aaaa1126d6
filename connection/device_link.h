#pragma once

#include <memory>
#include <string>
#include <vector>

#include "connection/device_url.h"
#include "host/data_model.h"
#include "simulator/transmitter.h"
#include "transport/serial_port.h"
#include "transport/transport.h"

namespace connection {

// How the host reaches a device, beyond its address.
struct LinkOptions {
  // Bounds connecting and each session message (HART-IP).
  transport::Milliseconds connectTimeout{3000};
  // The master the host is: a HART-IP session's master type, a serial line's master bit and
  // waits. ConnectOptions::primaryMaster says the same to the requests.
  bool primaryMaster = true;
  // A serial line's bit rate and character format, and how its modem is keyed.
  transport::LineSettings line;
};

// The transport to the device a URL names; for "sim" also the simulated transmitter behind it,
// in this process, holding `values`.
class DeviceLink {
 public:
  struct Simulated {
    host::Ref<host::IDDDataModel> driver;
    simulator::Transmitter::Values values;
    simulator::Options options;
  };

  // Connects (opens the HART-IP session, or the serial port); DeviceError when the server cannot
  // be reached or refuses the session, or the port cannot be opened.
  DeviceLink(const DeviceUrl& url, const Simulated& simulated, const LinkOptions& options);
  // The default options, connecting within `connectTimeout`.
  DeviceLink(const DeviceUrl& url, const Simulated& simulated,
             transport::Milliseconds connectTimeout);
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  transport::Transport& transport() { return *transport_; }
  // The simulated transmitter, for "sim"; nullptr otherwise.
  simulator::Transmitter* simulated() { return simulated_.get(); }
  const DeviceUrl& url() const { return url_; }
  // What the link could not do as asked (a serial port without parity or RTS), one sentence
  // each, for warnings.
  const std::vector<std::string>& limits() const { return limits_; }

 private:
  DeviceUrl url_;
  std::unique_ptr<simulator::Transmitter> simulated_;
  std::unique_ptr<transport::Transport> transport_;
  std::vector<std::string> limits_;
};

// How long to wait for each reply when the person names no time: on a serial line the link
// quiet time of the master at the line's rate (303 ms for a primary master at 1200 bit/s), else
// 2 s.
transport::Milliseconds defaultReplyTimeout(const DeviceUrl& url, const LinkOptions& options);

}  // namespace connection
