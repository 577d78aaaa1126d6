#include "hart/subscription.h"

#include <string>

#include "hart/numbers.h"
#include "hart/status.h"

namespace hart::ip {
namespace {

constexpr std::size_t kNumberSize = 2;
constexpr std::size_t kDeviceSize = 5;
constexpr std::size_t kFlagsSize = 2;
constexpr std::size_t kBodySize = kNumberSize + kDeviceSize + kFlagsSize;
constexpr std::size_t kStatusSize = 2;

bool allZero(ByteSpan bytes) {
  for (std::uint8_t b : bytes)
    if (b != 0) return false;
  return true;
}

// The device and the flags from the seven bytes after the command number.
Subscription bodyOf(ByteSpan bytes) {
  Subscription s;
  const ByteSpan device = bytes.subspan(0, kDeviceSize);
  if (!allZero(device)) s.device = decodeAddress(device, true);
  s.flags = static_cast<std::uint16_t>(readUnsigned(bytes.subspan(kDeviceSize, kFlagsSize)));
  return s;
}

Bytes bodyBytes(const Subscription& s) {
  Bytes out;
  appendUnsigned(out, kWriteSubscriptionFlags, kNumberSize);
  if (s.device) {
    Address device = *s.device;
    device.primaryMaster = false;
    device.burst = false;
    const Bytes address = encodeAddress(device);
    out.insert(out.end(), address.begin(), address.end());
  } else {
    out.insert(out.end(), kDeviceSize, 0);
  }
  appendUnsigned(out, s.flags, kFlagsSize);
  return out;
}

Result<Subscription> decodeAfter(const Frame& frame, std::size_t start) {
  if (extendedCommand(frame) != kWriteSubscriptionFlags)
    return Error{ErrorCode::CommandMismatch,
                 "not command " + std::to_string(kWriteSubscriptionFlags) + " (command " +
                     std::to_string(frame.command) + ")"};
  if (frame.data.size() < start + kBodySize)
    return Error{ErrorCode::DataTooShort, "command 533 carries " + std::to_string(kBodySize) +
                                              " data bytes; " +
                                              std::to_string(frame.data.size() - start) + " came"};
  return bodyOf(ByteSpan(frame.data).subspan(start + kNumberSize));
}

}  // namespace

bool Subscription::wants(const Address& from) const {
  if ((flags & subscription::kBurstMessages) == 0) return false;
  return !device || device->sameDevice(from);
}

std::optional<std::uint16_t> extendedCommand(const Frame& frame) {
  if (frame.command != kExtendedCommand) return std::nullopt;
  const std::size_t start = frame.type == FrameType::Request ? 0 : kStatusSize;
  if (frame.data.size() < start + kNumberSize) return std::nullopt;
  return static_cast<std::uint16_t>(readUnsigned(ByteSpan(frame.data).subspan(start, kNumberSize)));
}

Frame subscriptionRequest(const Subscription& subscription, bool primaryMaster) {
  return Frame{FrameType::Request, Address::unique(0, 0, 0, primaryMaster), kExtendedCommand,
               bodyBytes(subscription)};
}

Result<Subscription> decodeSubscriptionRequest(const Frame& request) {
  if (request.type != FrameType::Request)
    return Error{ErrorCode::WrongDelimiter, "command 533 must come as a request"};
  return decodeAfter(request, 0);
}

Frame subscriptionReply(const Frame& request, std::uint8_t responseCode,
                        const Subscription& taken) {
  Frame reply{FrameType::Reply, request.address, kExtendedCommand, {responseCode, 0}};
  reply.address.burst = false;
  // An error reply still names the extended command it answers.
  const bool error = responseCode != response::kSuccess && responseCode != response::kWarning;
  const Bytes body = error ? Bytes{} : bodyBytes(taken);
  if (error) appendUnsigned(reply.data, kWriteSubscriptionFlags, kNumberSize);
  reply.data.insert(reply.data.end(), body.begin(), body.end());
  return reply;
}

Result<Subscription> decodeSubscriptionReply(const Frame& reply) {
  if (reply.type == FrameType::Request)
    return Error{ErrorCode::NotAReply, "a request frame, not the reply to command 533"};
  return decodeAfter(reply, kStatusSize);
}

}  // namespace hart::ip
