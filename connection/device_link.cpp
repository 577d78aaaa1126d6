#include "connection/device_link.h"

#include "connection/errors.h"
#include "connection/link.h"
#include "transport/hart_ip_client.h"
#include "transport/serial_master.h"

namespace connection {
namespace {

transport::SerialOptions serialOptions(const LinkOptions& options) {
  transport::SerialOptions serial;
  serial.line = options.line;
  serial.primaryMaster = options.primaryMaster;
  return serial;
}

LinkOptions withConnectTimeout(transport::Milliseconds connectTimeout) {
  LinkOptions options;
  options.connectTimeout = connectTimeout;
  return options;
}

}  // namespace

DeviceLink::DeviceLink(const DeviceUrl& url, const Simulated& simulated,
                       transport::Milliseconds connectTimeout)
    : DeviceLink(url, simulated, withConnectTimeout(connectTimeout)) {}

DeviceLink::DeviceLink(const DeviceUrl& url, const Simulated& simulated, const LinkOptions& options)
    : url_(url) {
  switch (url.kind) {
    case DeviceUrl::Kind::Simulated:
      simulated_ = std::make_unique<simulator::Transmitter>(simulated.driver, simulated.values,
                                                            simulated.options);
      transport_ = std::make_unique<transport::InProcessTransport>(*simulated_);
      return;
    case DeviceUrl::Kind::Serial: {
      hart::Result<std::unique_ptr<transport::SerialMaster>> master =
          transport::SerialMaster::open(url.path, serialOptions(options));
      if (!master) throw DeviceError("cannot open " + url.text() + ": " + master.error().message);
      for (const std::string& limit : (*master)->limits())
        limits_.push_back(url.path + " " + limit);
      transport_ = std::move(*master);
      return;
    }
    case DeviceUrl::Kind::HartIpTcp:
    case DeviceUrl::Kind::HartIpUdp:
      break;
  }
  transport::HartIpOptions hartIp;
  hartIp.host = url.host;
  hartIp.port = url.port;
  hartIp.protocol =
      url.kind == DeviceUrl::Kind::HartIpUdp ? transport::Protocol::Udp : transport::Protocol::Tcp;
  hartIp.messageTimeout = options.connectTimeout;
  hartIp.primaryMaster = options.primaryMaster;
  hart::Result<std::unique_ptr<transport::HartIpClient>> client =
      transport::HartIpClient::open(hartIp);
  if (!client) throw DeviceError("cannot connect to " + url.text() + ": " + client.error().message);
  transport_ = std::move(*client);
}

DeviceLink::~DeviceLink() {
  transport_.reset();
  simulated_.reset();
}

transport::Milliseconds defaultReplyTimeout(const DeviceUrl& url, const LinkOptions& options) {
  if (url.kind == DeviceUrl::Kind::Serial)
    return transport::standardReplyTimeout(serialOptions(options));
  return RetryPolicy{}.timeout;
}

}  // namespace connection
