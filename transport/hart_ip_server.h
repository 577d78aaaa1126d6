#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hart/hart_ip.h"
#include "hart/result.h"
#include "transport/transport.h"

namespace transport {

struct ServerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = hart::ip::kDefaultPort;  // 0: a free port, the same for TCP and UDP
  std::size_t maxSessions = 8;
  // The longest inactivity close timer granted; a client asking for more (or for none) gets
  // this one with a warning status.
  std::uint32_t maxInactivityTimer = 600000;
  // How often a device in burst mode publishes its burst frame to the sessions that subscribed.
  Milliseconds burstPeriod = kDefaultBurstPeriod;
};

// A HART-IP server over TCP and UDP on one port, in front of one device. Each client initiates
// a session first; the session ends when the client closes it, when its inactivity timer runs
// out, or when the server stops. Token-passing PDUs go to the device, whose reply frames go back
// with the request's sequence number (a silent device sends nothing). A malformed message is
// answered with an error message and the session goes on. The server answers command 533 (write
// client subscription flags, hart/subscription.h) itself, whatever the address: a session that
// subscribes to burst messages gets the device's burst frames as publish messages, one every
// burst period while the device bursts; no other session gets any. The network work runs on a
// thread of its own; the device is called from that thread.
class HartIpServer {
 public:
  // Session events ("127.0.0.1:40312 tcp: session opened (timer 60000 ms)"), one line each.
  using Log = std::function<void(const std::string&)>;

  HartIpServer(Responder& device, ServerOptions options, Log log = {});
  ~HartIpServer();
  HartIpServer(const HartIpServer&) = delete;
  HartIpServer& operator=(const HartIpServer&) = delete;

  // Binds TCP and UDP and starts serving; Unavailable when the address or port cannot be bound.
  hart::Result<hart::Done> start();
  std::uint16_t port() const;
  // Sessions open now, TCP and UDP together.
  std::size_t sessions() const;
  // Closes every session and stops serving.
  void stop();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace transport
