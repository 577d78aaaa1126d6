#pragma once

#include <memory>

#include "connection/device_url.h"
#include "host/data_model.h"
#include "simulator/transmitter.h"
#include "transport/transport.h"

namespace connection {

// The transport to the device a URL names; for "sim" also the simulated transmitter behind it,
// in this process, holding `values`.
class DeviceLink {
 public:
  struct Simulated {
    host::Ref<host::IDDDataModel> driver;
    simulator::Transmitter::Values values;
    simulator::Options options;
  };

  // Connects (and opens the HART-IP session); DeviceError when the server cannot be reached or
  // refuses the session. `connectTimeout` bounds connecting and each session message.
  DeviceLink(const DeviceUrl& url, const Simulated& simulated,
             transport::Milliseconds connectTimeout);
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  transport::Transport& transport() { return *transport_; }
  // The simulated transmitter, for "sim"; nullptr otherwise.
  simulator::Transmitter* simulated() { return simulated_.get(); }
  const DeviceUrl& url() const { return url_; }

 private:
  DeviceUrl url_;
  std::unique_ptr<simulator::Transmitter> simulated_;
  std::unique_ptr<transport::Transport> transport_;
};

}  // namespace connection
