#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hart/hart_ip.h"
#include "transport/transport.h"

namespace transport {

enum class Protocol { Tcp, Udp };

struct HartIpOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = hart::ip::kDefaultPort;
  Protocol protocol = Protocol::Tcp;
  // How long connecting and each session message (initiate, keep-alive, close) may take.
  Milliseconds messageTimeout{3000};
  // The inactivity close timer asked for; the server may grant another.
  std::uint32_t inactivityCloseTimer = 60000;
  bool primaryMaster = true;
};

// A HART-IP client session over TCP or UDP. It initiates the session when opened, keeps it alive
// within the granted inactivity timer while it stays open, sends each request frame as a
// token-passing PDU and matches the response by its sequence number (stale responses on the same
// connection are skipped), and closes the session when closed or destroyed. Publish messages are
// skipped until receiveBursts() has subscribed the session to burst messages (command 533 to the
// server, for every device behind it); from then on their frames are kept for bursts(). One
// exchange at a time; the network work runs on a thread of its own.
class HartIpClient final : public Transport {
 public:
  // Connects and initiates the session. Unavailable when the server cannot be reached or does
  // not answer; SessionRefused, with the server's status, when it refuses. A warning status
  // (such as a changed timer) opens the session and is kept in warning().
  static hart::Result<std::unique_ptr<HartIpClient>> open(const HartIpOptions& options);
  ~HartIpClient() override;

  hart::Result<hart::Bytes> exchange(hart::ByteSpan request, Milliseconds timeout) override;
  hart::Result<hart::Done> receiveBursts() override;
  hart::Result<std::vector<hart::Bytes>> bursts(Clock::time_point deadline) override;
  // An explicit keep-alive (the client also sends them by itself).
  hart::Result<hart::Done> keepAlive();
  // Closes the session and the connection; later exchanges fail with ConnectionLost.
  void close();

  // The inactivity close timer the server granted, in milliseconds.
  std::uint32_t inactivityCloseTimer() const;
  const std::string& warning() const;

  struct State;

 private:
  explicit HartIpClient(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace transport
