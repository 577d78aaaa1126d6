#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "hart/bytes.h"
#include "hart/result.h"

namespace hart {

// The byte repeated before every frame.
inline constexpr std::uint8_t kPreamble = 0xFF;

// The frame type in bits 2-0 of the delimiter.
enum class FrameType : std::uint8_t { Burst = 1, Request = 2, Reply = 6 };

// A field device address. The short form (one byte, command 0 polling) carries the polling
// address; the long form (five bytes) the low six bits of the manufacturer id, the device type
// and the 24-bit device id. Both carry the master bit (1 = primary) and the burst bit.
struct Address {
  bool isLong = false;
  bool primaryMaster = true;
  bool burst = false;
  std::uint8_t pollingAddress = 0;
  std::uint8_t manufacturerId = 0;
  std::uint8_t deviceType = 0;
  std::uint32_t deviceId = 0;

  static Address polling(std::uint8_t address, bool primary = true);
  static Address unique(std::uint8_t manufacturerId, std::uint8_t deviceType,
                        std::uint32_t deviceId, bool primary = true);
  // The same device (the bits the wire carries), whatever the master and burst bits say.
  bool sameDevice(const Address& other) const;
  std::size_t size() const { return isLong ? 5 : 1; }
};

// One HART frame without its preambles. For replies and burst frames `data` starts with the
// response code and the device status byte, as the byte count counts them.
struct Frame {
  FrameType type = FrameType::Request;
  Address address;
  std::uint8_t command = 0;
  Bytes data;
};

// The delimiter byte for a frame type and address form.
std::uint8_t delimiterOf(FrameType type, bool longAddress);
// The frame type of a delimiter this host reads (no expansion bytes, FSK physical layer, a known
// type); nothing for any other byte.
std::optional<FrameType> delimiterType(std::uint8_t delimiter);
// Whether a delimiter announces the five-byte address.
bool hasLongAddress(std::uint8_t delimiter);
// XOR of every byte (delimiter to the last data byte).
std::uint8_t checkByte(ByteSpan bytes);
// The address bytes as the wire carries them.
Bytes encodeAddress(const Address& address);
// The address from its bytes (five for the long form, one for the short); the span must hold
// them.
Address decodeAddress(ByteSpan bytes, bool isLong);

// The frame's bytes, after `preambles` bytes 0xFF (none inside HART-IP; 5 to 20 on a serial
// line). Data longer than 255 bytes cannot be framed.
Result<Bytes> encodeFrame(const Frame& frame, std::size_t preambles = 0);

// A frame from bytes: leading 0xFF preambles are skipped; the delimiter, address, command,
// byte count, data and check byte must all be there, with nothing after the check byte.
Result<Frame> decodeFrame(ByteSpan bytes);

// The response code and device status of a reply (the first two data bytes).
struct ReplyStatus {
  std::uint8_t responseCode = 0;
  std::uint8_t deviceStatus = 0;
  // Bit 7 of the first byte: the byte holds communication error flags, not a response code.
  bool commError() const { return (responseCode & 0x80) != 0; }
};

// Checks that `reply` answers `request`: a reply frame (ACK) to the same command from the same
// device, to the same master, with its two status bytes; then gives those bytes.
Result<ReplyStatus> matchReply(const Frame& reply, const Frame& request);

}  // namespace hart
