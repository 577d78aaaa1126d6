#include <algorithm>
#include <thread>

#include "transport/transport.h"

namespace transport {

hart::Result<hart::Done> Transport::receiveBursts() {
  return hart::Error{hart::ErrorCode::Unavailable, "this link carries no burst frames"};
}

hart::Result<std::vector<hart::Bytes>> Transport::bursts(Clock::time_point deadline) {
  std::this_thread::sleep_until(deadline);
  return std::vector<hart::Bytes>{};
}

hart::Result<hart::Bytes> InProcessTransport::exchange(hart::ByteSpan request,
                                                       Milliseconds timeout) {
  Answer answer = device_.answer(request);
  if (answer.frame && answer.delay <= timeout) {
    if (answer.delay.count() > 0) std::this_thread::sleep_for(answer.delay);
    return std::move(*answer.frame);
  }
  std::this_thread::sleep_for(timeout);
  return hart::Error{hart::ErrorCode::NoReply,
                     "no reply within " + std::to_string(timeout.count()) + " ms"};
}

hart::Result<hart::Done> InProcessTransport::receiveBursts() {
  if (!nextBurst_) nextBurst_ = Clock::now() + burstPeriod_;
  return hart::Done{};
}

hart::Result<std::vector<hart::Bytes>> InProcessTransport::bursts(Clock::time_point deadline) {
  if (!nextBurst_) return Transport::bursts(deadline);
  for (;;) {
    if (Clock::now() >= *nextBurst_) {
      // Periods missed while nobody asked are not made up for.
      *nextBurst_ += burstPeriod_;
      if (*nextBurst_ <= Clock::now()) *nextBurst_ = Clock::now() + burstPeriod_;
      if (Answer burst = device_.burst(); burst.frame)
        return std::vector<hart::Bytes>{std::move(*burst.frame)};
    }
    if (Clock::now() >= deadline) return std::vector<hart::Bytes>{};
    std::this_thread::sleep_until(std::min(deadline, *nextBurst_));
  }
}

}  // namespace transport
