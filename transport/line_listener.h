#pragma once

#include <algorithm>
#include <vector>

#include "hart/receiver.h"
#include "transport/port.h"

namespace transport {

// The frame receiver on a port, with the clock: it hears frames and cuts one short when the
// silence inside it outlasts the gap between characters.
class LineListener {
 public:
  LineListener(Port& port, Clock::duration gap) : port_(port), gap_(gap), last_(Clock::now()) {}

  // Reads once, until `until` at the latest, or until the gap inside a frame runs out; gives
  // the frames that ended (a frame cut short among them). ConnectionLost when the port failed.
  hart::Result<std::vector<hart::Reception>> listen(Clock::time_point until);

  // Characters are coming: a frame in progress, or noise or preambles not yet followed by
  // silence.
  bool busy() const { return receiver_.receiving() || receiver_.hearing(); }
  // When the line was last in use: the last character heard, or what noteLineUsed() said.
  Clock::time_point lastUsed() const { return last_; }
  void noteLineUsed(Clock::time_point until) { last_ = std::max(last_, until); }

 private:
  Port& port_;
  Clock::duration gap_;
  hart::FrameReceiver receiver_;
  Clock::time_point last_;
};

}  // namespace transport
