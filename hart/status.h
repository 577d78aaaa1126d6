#pragma once

#include <cstdint>
#include <string>

namespace hart {

// The bits of the field device status byte.
namespace device_status {
inline constexpr std::uint8_t kMalfunction = 0x80;
inline constexpr std::uint8_t kConfigurationChanged = 0x40;
inline constexpr std::uint8_t kColdStart = 0x20;
inline constexpr std::uint8_t kMoreStatusAvailable = 0x10;
inline constexpr std::uint8_t kLoopCurrentFixed = 0x08;
inline constexpr std::uint8_t kLoopCurrentSaturated = 0x04;
inline constexpr std::uint8_t kNonPrimaryOutOfLimits = 0x02;
inline constexpr std::uint8_t kPrimaryOutOfLimits = 0x01;
}  // namespace device_status

// The flags of a communication error byte (bit 7 set).
namespace comm_error {
inline constexpr std::uint8_t kSummary = 0x80;
inline constexpr std::uint8_t kVerticalParity = 0x40;
inline constexpr std::uint8_t kOverrun = 0x20;
inline constexpr std::uint8_t kFraming = 0x10;
inline constexpr std::uint8_t kLongitudinalParity = 0x08;
inline constexpr std::uint8_t kBufferOverflow = 0x02;
}  // namespace comm_error

// The classic command response codes.
namespace response {
inline constexpr std::uint8_t kSuccess = 0;
inline constexpr std::uint8_t kInvalidSelection = 2;
inline constexpr std::uint8_t kTooLarge = 3;
inline constexpr std::uint8_t kTooSmall = 4;
inline constexpr std::uint8_t kTooFewDataBytes = 5;
inline constexpr std::uint8_t kDeviceSpecificError = 6;
inline constexpr std::uint8_t kWriteProtected = 7;
inline constexpr std::uint8_t kWarning = 8;
inline constexpr std::uint8_t kAccessRestricted = 16;
inline constexpr std::uint8_t kBusy = 32;
inline constexpr std::uint8_t kNotImplemented = 64;
}  // namespace response

// "configuration changed, more status available"; "none" for 0.
std::string describeDeviceStatus(std::uint8_t status);
// "framing error, check byte error"; the flags of a byte with bit 7 set.
std::string describeCommError(std::uint8_t flags);
// The classic meaning of a command response code ("busy"), or "response code N".
std::string describeResponseCode(std::uint8_t code);

}  // namespace hart
