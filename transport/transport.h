#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "hart/bytes.h"
#include "hart/frame.h"
#include "hart/result.h"

// How request frames reach a device and replies come back: one exchange at a time.
namespace transport {

using Milliseconds = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// How often a device in burst mode publishes its burst frame where no line paces it (a HART-IP
// server, a device in this process).
inline constexpr Milliseconds kDefaultBurstPeriod{500};

class Transport {
 public:
  virtual ~Transport() = default;
  // Sends one request frame (without preambles) and gives the bytes of the reply frame; NoReply
  // when nothing came back within `timeout`, ConnectionLost when the link broke.
  virtual hart::Result<hart::Bytes> exchange(hart::ByteSpan request, Milliseconds timeout) = 0;
  // The number of preambles the device asks for before each request (its answer to command 0);
  // a transport that sends no preambles ignores it.
  virtual void setRequestPreambles(std::size_t /*count*/) {}

  // Burst frames: what a device in burst mode sends without being asked. A serial line hears
  // them all along; a HART-IP session only once it has asked the server for publish messages,
  // which receiveBursts() does (SessionRefused when the server will not publish to it); a
  // transport that cannot carry them says Unavailable.
  virtual hart::Result<hart::Done> receiveBursts();
  // The burst frames (without preambles) received since the last call, oldest first; when none
  // waits, the first that arrives before `deadline`. Empty when none came; ConnectionLost when
  // the link broke. Only the most recent frames are kept between calls.
  virtual hart::Result<std::vector<hart::Bytes>> bursts(Clock::time_point deadline);
};

// How many burst frames a transport keeps for the next bursts() call.
inline constexpr std::size_t kKeptBursts = 64;

// What a device does with one request frame: a reply frame after a delay, or silence.
struct Answer {
  std::optional<hart::Bytes> frame;
  Milliseconds delay{0};
  // Preambles before the frame where the line carries them (a serial line).
  std::size_t preambles = 0;
};

// A device that answers request frames (the simulated transmitter).
class Responder {
 public:
  virtual ~Responder() = default;
  virtual Answer answer(hart::ByteSpan request) = 0;
  // A request heard damaged on a serial line (`commErrors`: the comm_error flags, such as a
  // parity error or a wrong check byte), with what could be read of it: a communication-error
  // reply when the device can tell the request was meant for it, silence otherwise.
  virtual Answer damaged(const hart::Frame& /*heard*/, std::uint8_t /*commErrors*/) { return {}; }
  // A device in burst mode: its next burst frame, with the preambles it sends before it; no
  // frame when it does not burst (or cannot now, while it restarts).
  virtual Answer burst() { return {}; }
};

// A device in the same process. A reply delayed past the timeout is lost, as on a wire; the
// exchange waits at most the timeout. Once asked to receive bursts, it asks the device for a
// burst frame every `burstPeriod`, as a HART-IP server publishes them.
class InProcessTransport final : public Transport {
 public:
  explicit InProcessTransport(Responder& device, Milliseconds burstPeriod = kDefaultBurstPeriod)
      : device_(device), burstPeriod_(std::max(burstPeriod, Milliseconds(1))) {}
  hart::Result<hart::Bytes> exchange(hart::ByteSpan request, Milliseconds timeout) override;
  hart::Result<hart::Done> receiveBursts() override;
  hart::Result<std::vector<hart::Bytes>> bursts(Clock::time_point deadline) override;

 private:
  Responder& device_;
  Milliseconds burstPeriod_;
  std::optional<Clock::time_point> nextBurst_;  // set once bursts are received
};

}  // namespace transport
