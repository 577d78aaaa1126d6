#pragma once

#include <chrono>
#include <vector>

#include "hart/bytes.h"
#include "hart/line_chars.h"
#include "hart/result.h"
#include "transport/transport.h"

namespace transport {

// The characters of a serial line as a data link needs them: what arrived, with the errors the
// receiver flagged, and bytes sent with the modem keyed.
class Port {
 public:
  virtual ~Port() = default;
  // The characters waiting, else the first that arrive before `deadline`; none when the line
  // stayed silent. ConnectionLost when the port failed.
  virtual hart::Result<std::vector<hart::LineChar>> read(Clock::time_point deadline) = 0;
  // Sends the bytes and returns once the last bit has left.
  virtual hart::Result<hart::Done> send(hart::ByteSpan bytes) = 0;
};

}  // namespace transport
