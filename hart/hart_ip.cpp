#include "hart/hart_ip.h"

#include "hart/numbers.h"

namespace hart::ip {
namespace {

bool knownType(std::uint8_t type) {
  switch (static_cast<MessageType>(type)) {
    case MessageType::Request:
    case MessageType::Response:
    case MessageType::Publish:
    case MessageType::Error:
    case MessageType::Nak:
      return true;
  }
  return false;
}

bool knownId(std::uint8_t id) {
  return id <= static_cast<std::uint8_t>(MessageId::TokenPassingPdu);
}

}  // namespace

bool isWarning(std::uint8_t status) {
  return status == session_status::kTimerAdjusted;
}

std::string describeSessionStatus(std::uint8_t status) {
  switch (status) {
    case session_status::kSuccess:
      return "success";
    case session_status::kInvalidMasterType:
      return "invalid master type";
    case session_status::kTooFewDataBytes:
      return "too few data bytes";
    case session_status::kTimerAdjusted:
      return "inactivity timer set to the nearest possible value";
    case session_status::kVersionNotSupported:
      return "version not supported";
    case session_status::kNoSessionAvailable:
      return "all available sessions in use";
    case session_status::kSessionExists:
      return "session already established";
  }
  return "status " + std::to_string(status);
}

const char* messageTypeName(MessageType type) {
  switch (type) {
    case MessageType::Request:
      return "request";
    case MessageType::Response:
      return "response";
    case MessageType::Publish:
      return "publish";
    case MessageType::Error:
      return "error";
    case MessageType::Nak:
      return "NAK";
  }
  return "unknown";
}

const char* messageIdName(MessageId id) {
  switch (id) {
    case MessageId::SessionInitiate:
      return "session initiate";
    case MessageId::SessionClose:
      return "session close";
    case MessageId::KeepAlive:
      return "keep alive";
    case MessageId::TokenPassingPdu:
      return "token-passing PDU";
  }
  return "unknown";
}

Result<Bytes> encodeMessage(const Header& header, ByteSpan body) {
  if (body.size() > 0xFFFF - kHeaderSize)
    return Error{ErrorCode::BadByteCount, "a HART-IP body of " + std::to_string(body.size()) +
                                              " bytes does not fit one message"};
  Bytes out;
  out.reserve(kHeaderSize + body.size());
  out.push_back(header.version);
  out.push_back(static_cast<std::uint8_t>(header.type));
  out.push_back(static_cast<std::uint8_t>(header.id));
  out.push_back(header.status);
  appendUnsigned(out, header.sequence, 2);
  appendUnsigned(out, static_cast<std::uint32_t>(kHeaderSize + body.size()), 2);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Result<Header> decodeHeader(ByteSpan bytes) {
  if (bytes.size() < kHeaderSize)
    return Error{ErrorCode::ShortMessage,
                 "a HART-IP header needs 8 bytes; " + std::to_string(bytes.size()) + " arrived"};
  if (bytes[0] != kVersion)
    return Error{ErrorCode::BadVersion,
                 "HART-IP version " + std::to_string(bytes[0]) + " (this host speaks 1)"};
  if (!knownType(bytes[1]))
    return Error{ErrorCode::BadMessageType, "unknown message type " + std::to_string(bytes[1])};
  if (!knownId(bytes[2]))
    return Error{ErrorCode::BadMessageId, "unknown message id " + std::to_string(bytes[2])};
  Header header;
  header.version = bytes[0];
  header.type = static_cast<MessageType>(bytes[1]);
  header.id = static_cast<MessageId>(bytes[2]);
  header.status = bytes[3];
  header.sequence = static_cast<std::uint16_t>(readUnsigned(bytes.subspan(4, 2)));
  header.byteCount = static_cast<std::uint16_t>(readUnsigned(bytes.subspan(6, 2)));
  if (header.byteCount < kHeaderSize)
    return Error{ErrorCode::BadByteCount,
                 "byte count " + std::to_string(header.byteCount) + " is smaller than the header"};
  return header;
}

Result<Message> decodeMessage(ByteSpan bytes) {
  Result<Header> header = decodeHeader(bytes);
  if (!header) return header.error();
  const std::size_t count = header->byteCount;
  if (bytes.size() < count)
    return Error{ErrorCode::ShortMessage, "byte count " + std::to_string(count) + ", but only " +
                                              std::to_string(bytes.size()) + " bytes arrived"};
  if (bytes.size() > count)
    return Error{ErrorCode::BadByteCount, "byte count " + std::to_string(count) + ", but " +
                                              std::to_string(bytes.size()) + " bytes arrived"};
  return Message{*header, Bytes(bytes.begin() + kHeaderSize, bytes.end())};
}

Bytes encodeSessionInitiate(const SessionInitiate& body) {
  Bytes out{body.masterType};
  appendUnsigned(out, body.inactivityCloseTimer, 4);
  return out;
}

Result<SessionInitiate> decodeSessionInitiate(ByteSpan body) {
  if (body.size() < 5)
    return Error{ErrorCode::BadBody,
                 "a session initiate body has 5 bytes, not " + std::to_string(body.size())};
  return SessionInitiate{body[0], readUnsigned(body.subspan(1, 4))};
}

}  // namespace hart::ip
