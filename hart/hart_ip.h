#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hart/bytes.h"
#include "hart/result.h"

// HART-IP: HART frames over TCP and UDP. Every message starts with an 8-byte header (version,
// message type, message id, status, sequence number, byte count of the whole message), all
// big-endian; a token-passing PDU carries one HART frame without preambles.
namespace hart::ip {

inline constexpr std::uint16_t kDefaultPort = 5094;
inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 8;

enum class MessageType : std::uint8_t {
  Request = 0,
  Response = 1,
  Publish = 2,
  Error = 3,
  Nak = 15
};
enum class MessageId : std::uint8_t {
  SessionInitiate = 0,
  SessionClose = 1,
  KeepAlive = 2,
  TokenPassingPdu = 3
};

struct Header {
  std::uint8_t version = kVersion;
  MessageType type = MessageType::Request;
  MessageId id = MessageId::KeepAlive;
  std::uint8_t status = 0;
  std::uint16_t sequence = 0;
  std::uint16_t byteCount = kHeaderSize;
};

struct Message {
  Header header;
  Bytes body;
};

// Status codes of session-initiate responses (the header's status byte).
namespace session_status {
inline constexpr std::uint8_t kSuccess = 0;
inline constexpr std::uint8_t kInvalidMasterType = 2;
inline constexpr std::uint8_t kTooFewDataBytes = 5;
inline constexpr std::uint8_t kTimerAdjusted = 8;  // warning: set to the nearest possible value
inline constexpr std::uint8_t kVersionNotSupported = 14;
inline constexpr std::uint8_t kNoSessionAvailable = 15;
inline constexpr std::uint8_t kSessionExists = 16;
}  // namespace session_status

// A warning still opens the session; any other non-zero status refuses it.
bool isWarning(std::uint8_t status);
std::string describeSessionStatus(std::uint8_t status);

// The error code carried in the one-byte body of an error or NAK message.
namespace error_code {
inline constexpr std::uint8_t kSessionClosed = 0;
inline constexpr std::uint8_t kPrimarySessionUnavailable = 1;
inline constexpr std::uint8_t kServiceUnavailable = 2;
}  // namespace error_code

const char* messageTypeName(MessageType type);
const char* messageIdName(MessageId id);

// The whole message; a body longer than 65527 bytes cannot be sent.
Result<Bytes> encodeMessage(const Header& header, ByteSpan body);
// The header of the first message in `bytes` (at least 8 bytes), checked: version 1, a known
// message type and id, a byte count of at least the header.
Result<Header> decodeHeader(ByteSpan bytes);
// One whole message: exactly its byte count of bytes.
Result<Message> decodeMessage(ByteSpan bytes);

// The body of a session initiate (request and response): master type (1 = primary) and the
// inactivity close timer in milliseconds. Bytes after those five are left to newer versions.
struct SessionInitiate {
  std::uint8_t masterType = 1;
  std::uint32_t inactivityCloseTimer = 0;
};
Bytes encodeSessionInitiate(const SessionInitiate& body);
Result<SessionInitiate> decodeSessionInitiate(ByteSpan body);

}  // namespace hart::ip
