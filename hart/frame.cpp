#include "hart/frame.h"

#include <string>

#include "hart/numbers.h"

namespace hart {
namespace {

constexpr std::uint8_t kLongAddressBit = 0x80;
constexpr std::uint8_t kExpansionBits = 0x60;
constexpr std::uint8_t kPhysicalLayerBits = 0x18;
constexpr std::uint8_t kFrameTypeBits = 0x07;
constexpr std::uint8_t kMasterBit = 0x80;
constexpr std::uint8_t kBurstBit = 0x40;

Error shortFrame(const std::string& what) {
  return Error{ErrorCode::ShortFrame, "the frame ends before its " + what};
}

}  // namespace

Address Address::polling(std::uint8_t address, bool primary) {
  Address a;
  a.primaryMaster = primary;
  a.pollingAddress = address;
  return a;
}

Address Address::unique(std::uint8_t manufacturerId, std::uint8_t deviceType,
                        std::uint32_t deviceId, bool primary) {
  Address a;
  a.isLong = true;
  a.primaryMaster = primary;
  a.manufacturerId = manufacturerId;
  a.deviceType = deviceType;
  a.deviceId = deviceId & 0xFFFFFF;
  return a;
}

bool Address::sameDevice(const Address& other) const {
  if (isLong != other.isLong) return false;
  if (!isLong) return (pollingAddress & 0x3F) == (other.pollingAddress & 0x3F);
  return (manufacturerId & 0x3F) == (other.manufacturerId & 0x3F) &&
         deviceType == other.deviceType && (deviceId & 0xFFFFFF) == (other.deviceId & 0xFFFFFF);
}

std::uint8_t delimiterOf(FrameType type, bool longAddress) {
  return static_cast<std::uint8_t>((longAddress ? kLongAddressBit : 0) |
                                   static_cast<std::uint8_t>(type));
}

std::optional<FrameType> delimiterType(std::uint8_t delimiter) {
  if (delimiter & (kExpansionBits | kPhysicalLayerBits)) return std::nullopt;
  switch (delimiter & kFrameTypeBits) {
    case static_cast<std::uint8_t>(FrameType::Burst):
    case static_cast<std::uint8_t>(FrameType::Request):
    case static_cast<std::uint8_t>(FrameType::Reply):
      return static_cast<FrameType>(delimiter & kFrameTypeBits);
    default:
      return std::nullopt;
  }
}

bool hasLongAddress(std::uint8_t delimiter) {
  return (delimiter & kLongAddressBit) != 0;
}

std::uint8_t checkByte(ByteSpan bytes) {
  std::uint8_t x = 0;
  for (std::uint8_t b : bytes) x ^= b;
  return x;
}

Bytes encodeAddress(const Address& address) {
  const std::uint8_t bits =
      (address.primaryMaster ? kMasterBit : 0) | (address.burst ? kBurstBit : 0);
  if (!address.isLong) return {static_cast<std::uint8_t>(bits | (address.pollingAddress & 0x3F))};
  Bytes out{static_cast<std::uint8_t>(bits | (address.manufacturerId & 0x3F)), address.deviceType};
  appendUnsigned(out, address.deviceId & 0xFFFFFF, 3);
  return out;
}

Address decodeAddress(ByteSpan bytes, bool isLong) {
  Address address;
  const std::uint8_t first = bytes[0];
  address.isLong = isLong;
  address.primaryMaster = (first & kMasterBit) != 0;
  address.burst = (first & kBurstBit) != 0;
  if (isLong) {
    address.manufacturerId = first & 0x3F;
    address.deviceType = bytes[1];
    address.deviceId = readUnsigned(bytes.subspan(2, 3));
  } else {
    address.pollingAddress = first & 0x3F;
  }
  return address;
}

Result<Bytes> encodeFrame(const Frame& frame, std::size_t preambles) {
  if (frame.data.size() > 255)
    return Error{ErrorCode::ByteCountMismatch,
                 std::to_string(frame.data.size()) + " data bytes do not fit one frame (255)"};
  Bytes out(preambles, kPreamble);
  const std::size_t start = out.size();
  out.push_back(delimiterOf(frame.type, frame.address.isLong));
  const Bytes address = encodeAddress(frame.address);
  out.insert(out.end(), address.begin(), address.end());
  out.push_back(frame.command);
  out.push_back(static_cast<std::uint8_t>(frame.data.size()));
  out.insert(out.end(), frame.data.begin(), frame.data.end());
  out.push_back(checkByte(ByteSpan(out).subspan(start)));
  return out;
}

Result<Frame> decodeFrame(ByteSpan bytes) {
  std::size_t at = 0;
  while (at < bytes.size() && bytes[at] == kPreamble) ++at;
  const std::size_t start = at;
  if (at >= bytes.size()) return shortFrame("delimiter");
  const std::uint8_t delimiter = bytes[at++];
  if (delimiter & kExpansionBits)
    return Error{ErrorCode::ExpansionBytes,
                 "the delimiter " + toHex(bytes.subspan(start, 1)) +
                     " announces expansion bytes, which this host does not speak"};
  const std::optional<FrameType> type = delimiterType(delimiter);
  if (!type)
    return Error{ErrorCode::WrongDelimiter,
                 "the delimiter " + toHex(bytes.subspan(start, 1)) +
                     " is none of request (02/82), reply (06/86) or burst (01/81)"};

  Frame frame;
  frame.type = *type;
  const bool isLong = hasLongAddress(delimiter);
  const std::size_t addressSize = isLong ? 5 : 1;
  if (bytes.size() - at < addressSize) return shortFrame("address");
  frame.address = decodeAddress(bytes.subspan(at, addressSize), isLong);
  at += addressSize;
  if (bytes.size() - at < 1) return shortFrame("command");
  frame.command = bytes[at++];
  if (bytes.size() - at < 1) return shortFrame("byte count");
  const std::size_t count = bytes[at++];
  const std::size_t remaining = bytes.size() - at;
  if (remaining < count + 1)
    return Error{ErrorCode::ShortFrame, "the byte count announces " + std::to_string(count) +
                                            " data bytes and a check byte; " +
                                            std::to_string(remaining) + " bytes follow"};
  if (remaining > count + 1)
    return Error{ErrorCode::ByteCountMismatch,
                 "the byte count announces " + std::to_string(count) + " data bytes, but " +
                     std::to_string(remaining - 1) + " bytes precede the last byte"};
  frame.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
  at += count;
  const std::uint8_t expected = checkByte(bytes.subspan(start, at - start));
  if (bytes[at] != expected)
    return Error{ErrorCode::BadCheckByte, "check byte " + toHex(bytes.subspan(at, 1)) +
                                              ", the frame's XOR is " +
                                              toHex(ByteSpan(&expected, 1))};
  return frame;
}

Result<ReplyStatus> matchReply(const Frame& reply, const Frame& request) {
  if (reply.type != FrameType::Reply)
    return Error{ErrorCode::NotAReply, reply.type == FrameType::Burst
                                           ? "a burst frame, not the reply"
                                           : "a request frame, not a reply"};
  if (!reply.address.sameDevice(request.address))
    return Error{ErrorCode::AddressNotOurs, "a reply from another device address"};
  if (reply.address.primaryMaster != request.address.primaryMaster)
    return Error{ErrorCode::AddressNotOurs, "a reply to the other master"};
  if (reply.command != request.command)
    return Error{ErrorCode::CommandMismatch, "a reply to command " + std::to_string(reply.command) +
                                                 ", not " + std::to_string(request.command)};
  if (reply.data.size() < 2)
    return Error{ErrorCode::NoStatusBytes,
                 "a reply of " + std::to_string(reply.data.size()) +
                     " data bytes lacks its response code and device status"};
  return ReplyStatus{reply.data[0], reply.data[1]};
}

}  // namespace hart
