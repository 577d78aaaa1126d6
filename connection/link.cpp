#include "connection/link.h"

#include <thread>

#include "hart/status.h"

namespace connection {
namespace {

// What a transport reports of a reply it heard damaged: tried again like a missing reply.
constexpr hart::ErrorCode kDamagedReplies[] = {
    hart::ErrorCode::ParityError, hart::ErrorCode::FramingError,
    hart::ErrorCode::Overrun,     hart::ErrorCode::BadCheckByte,
    hart::ErrorCode::ShortFrame,  hart::ErrorCode::ByteCountMismatch,
};

bool damaged(hart::ErrorCode code) {
  for (hart::ErrorCode c : kDamagedReplies)
    if (c == code) return true;
  return false;
}

std::string attemptsText(int n) {
  return std::to_string(n) + (n == 1 ? " attempt" : " attempts");
}

}  // namespace

hart::Result<hart::Frame> Link::transact(const hart::Frame& request, const std::string& what) {
  last_ = {};
  hart::Result<hart::Bytes> bytes = hart::encodeFrame(request);
  if (!bytes) return hart::Error{bytes.error().code, what + ": " + bytes.error().message};
  int failures = 0;
  std::string problem;
  for (;;) {
    ++last_.attempts;
    ++sent_;
    hart::Result<hart::Bytes> answer = transport_.exchange(*bytes, policy_.timeout);
    if (!answer) {
      const hart::Error& error = answer.error();
      if (damaged(error.code)) {
        ++last_.garbled;
        problem = "unreadable reply (" + error.message + ")";
      } else if (error.code == hart::ErrorCode::NoReply) {
        ++last_.noReply;
        problem = "no reply (" + error.message + ")";
      } else {
        return hart::Error{hart::ErrorCode::ConnectionLost,
                           what + ": the connection to the device is lost (" + error.message + ")"};
      }
    } else if (hart::Result<hart::Frame> frame = hart::decodeFrame(*answer); !frame) {
      ++last_.garbled;
      problem = "unreadable reply (" + frame.error().message + ")";
    } else if (hart::Result<hart::ReplyStatus> status = hart::matchReply(*frame, request);
               !status) {
      ++last_.garbled;
      problem = "a reply that does not answer the request (" + status.error().message + ")";
    } else if (status->commError()) {
      ++last_.commErrors;
      last_.commStatus = status->responseCode;
      problem = "the device reports a communication error (" +
                hart::describeCommError(status->responseCode) + ")";
    } else if (status->responseCode == hart::response::kBusy) {
      if (last_.busy++ >= policy_.busyRetries) return std::move(*frame);
      std::this_thread::sleep_for(policy_.busyDelay);
      continue;
    } else {
      return std::move(*frame);
    }
    if (++failures > policy_.retries)
      return hart::Error{hart::ErrorCode::NoReply,
                         what + ": " + problem + " after " + attemptsText(last_.attempts)};
  }
}

}  // namespace connection
