#include "connection/device_link.h"

#include "connection/errors.h"
#include "transport/hart_ip_client.h"

namespace connection {

DeviceLink::DeviceLink(const DeviceUrl& url, const Simulated& simulated,
                       transport::Milliseconds connectTimeout)
    : url_(url) {
  if (url.kind == DeviceUrl::Kind::Simulated) {
    simulated_ = std::make_unique<simulator::Transmitter>(simulated.driver, simulated.values,
                                                          simulated.options);
    transport_ = std::make_unique<transport::InProcessTransport>(*simulated_);
    return;
  }
  transport::HartIpOptions options;
  options.host = url.host;
  options.port = url.port;
  options.protocol =
      url.kind == DeviceUrl::Kind::HartIpUdp ? transport::Protocol::Udp : transport::Protocol::Tcp;
  options.messageTimeout = connectTimeout;
  hart::Result<std::unique_ptr<transport::HartIpClient>> client =
      transport::HartIpClient::open(options);
  if (!client) throw DeviceError("cannot connect to " + url.text() + ": " + client.error().message);
  transport_ = std::move(*client);
}

DeviceLink::~DeviceLink() {
  transport_.reset();
  simulated_.reset();
}

}  // namespace connection
