#include "transport/line_listener.h"

#include <algorithm>

namespace transport {

hart::Result<std::vector<hart::Reception>> LineListener::listen(Clock::time_point until) {
  const bool busyBefore = busy();
  const Clock::time_point deadline = busyBefore ? std::min(until, last_ + gap_) : until;
  hart::Result<std::vector<hart::LineChar>> chars = port_.read(deadline);
  if (!chars) return chars.error();
  const Clock::time_point now = Clock::now();
  std::vector<hart::Reception> frames;
  if (chars->empty()) {
    if (busyBefore && now >= last_ + gap_)
      if (std::optional<hart::Reception> cut = receiver_.silence())
        frames.push_back(std::move(*cut));
    return frames;
  }
  last_ = std::max(last_, now);
  for (const hart::LineChar& c : *chars)
    if (std::optional<hart::Reception> frame = receiver_.push(c))
      frames.push_back(std::move(*frame));
  return frames;
}

}  // namespace transport
