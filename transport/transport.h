#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "hart/bytes.h"
#include "hart/frame.h"
#include "hart/result.h"

// How request frames reach a device and replies come back: one exchange at a time.
namespace transport {

using Milliseconds = std::chrono::milliseconds;

class Transport {
 public:
  virtual ~Transport() = default;
  // Sends one request frame (without preambles) and gives the bytes of the reply frame; NoReply
  // when nothing came back within `timeout`, ConnectionLost when the link broke.
  virtual hart::Result<hart::Bytes> exchange(hart::ByteSpan request, Milliseconds timeout) = 0;
  // The number of preambles the device asks for before each request (its answer to command 0);
  // a transport that sends no preambles ignores it.
  virtual void setRequestPreambles(std::size_t /*count*/) {}
};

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
};

// A device in the same process. A reply delayed past the timeout is lost, as on a wire; the
// exchange waits at most the timeout.
class InProcessTransport final : public Transport {
 public:
  explicit InProcessTransport(Responder& device) : device_(device) {}
  hart::Result<hart::Bytes> exchange(hart::ByteSpan request, Milliseconds timeout) override;

 private:
  Responder& device_;
};

}  // namespace transport
