#include <thread>

#include "transport/transport.h"

namespace transport {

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

}  // namespace transport
