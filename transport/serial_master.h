#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "transport/port.h"
#include "transport/serial_port.h"
#include "transport/transport.h"

namespace transport {

struct SerialOptions {
  LineSettings line;
  bool primaryMaster = true;
  // Preambles before each request until the device asks for another number.
  std::size_t preambles = hart::timing::kDefaultPreambles;
  // The longest silence inside a frame; none: four character times at the line's rate.
  std::optional<Milliseconds> gap;
  // How long a request waits for its turn on a busy line before it counts as unanswered.
  Milliseconds lineWait{2000};
};

// The link quiet time (RT1) of this master at this rate, in whole milliseconds: the standard
// wait for the start of a reply (303 ms for a primary master at 1200 bit/s, 376 ms for a
// secondary).
Milliseconds standardReplyTimeout(const SerialOptions& options);

// A HART master on a serial line (hart/timing.h has the times). Before each request it hears out
// a frame already on the line and lets the line stay quiet as long as what it heard last asks:
// nothing after a reply or burst frame to the other master (its turn is ours), the link grant
// time after one to us, the link quiet time after its own unanswered request, another master's
// request, noise, a damaged frame, or when it has heard nothing yet. Then it sends the preambles
// and the request, keying the modem as the line settings say, and waits `timeout` after the
// request has left for the start of the reply: to this master, from the device addressed, to the
// same command; the reply ends with its byte count. Noise before the preambles, its own request
// echoed by the modem, frames to or from the other master and late replies to earlier requests
// are passed over. A character error, a wrong check byte or a reply cut short by a
// gap is the exchange's error (ParityError, FramingError, Overrun, BadCheckByte, ShortFrame), with
// the bytes heard. Burst frames are never a reply: whatever the master hears of them, during an
// exchange or while it waits in bursts(), is kept for bursts(). One exchange at a time.
class SerialMaster final : public Transport {
 public:
  // Opens the port; Unavailable when it cannot.
  static hart::Result<std::unique_ptr<SerialMaster>> open(const std::string& path,
                                                          const SerialOptions& options);
  SerialMaster(std::unique_ptr<Port> port, const SerialOptions& options);
  ~SerialMaster() override;
  SerialMaster(const SerialMaster&) = delete;
  SerialMaster& operator=(const SerialMaster&) = delete;

  hart::Result<hart::Bytes> exchange(hart::ByteSpan request, Milliseconds timeout) override;
  // The line carries burst frames all along: nothing to ask for.
  hart::Result<hart::Done> receiveBursts() override;
  hart::Result<std::vector<hart::Bytes>> bursts(Clock::time_point deadline) override;
  // Takes 2 to 20; other counts leave the number as it was.
  void setRequestPreambles(std::size_t count) override;
  std::size_t requestPreambles() const;
  // What the port could not do as asked (no parity, no RTS on a pseudo-terminal).
  const std::vector<std::string>& limits() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace transport
