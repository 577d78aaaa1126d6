#include "hart/status.h"

#include <utility>

namespace hart {
namespace {

struct Bit {
  std::uint8_t mask;
  const char* text;
};

constexpr Bit kDeviceStatusBits[] = {
    {device_status::kMalfunction, "device malfunction"},
    {device_status::kConfigurationChanged, "configuration changed"},
    {device_status::kColdStart, "cold start"},
    {device_status::kMoreStatusAvailable, "more status available"},
    {device_status::kLoopCurrentFixed, "loop current fixed"},
    {device_status::kLoopCurrentSaturated, "loop current saturated"},
    {device_status::kNonPrimaryOutOfLimits, "non-primary variable out of limits"},
    {device_status::kPrimaryOutOfLimits, "primary variable out of limits"},
};

constexpr Bit kCommErrorBits[] = {
    {comm_error::kVerticalParity, "vertical parity error"},
    {comm_error::kOverrun, "overrun error"},
    {comm_error::kFraming, "framing error"},
    {comm_error::kLongitudinalParity, "longitudinal parity error"},
    {comm_error::kBufferOverflow, "buffer overflow"},
};

constexpr std::pair<std::uint8_t, const char*> kResponseCodes[] = {
    {response::kSuccess, "success"},
    {response::kInvalidSelection, "invalid selection"},
    {response::kTooLarge, "passed parameter too large"},
    {response::kTooSmall, "passed parameter too small"},
    {response::kTooFewDataBytes, "too few data bytes received"},
    {response::kDeviceSpecificError, "device-specific command error"},
    {response::kWriteProtected, "in write-protect mode"},
    {response::kWarning, "warning (update failure)"},
    {response::kAccessRestricted, "access restricted"},
    {response::kBusy, "busy"},
    {response::kNotImplemented, "command not implemented"},
};

template <std::size_t N>
std::string words(std::uint8_t value, const Bit (&bits)[N]) {
  std::string out;
  for (const Bit& bit : bits) {
    if (!(value & bit.mask)) continue;
    if (!out.empty()) out += ", ";
    out += bit.text;
  }
  return out.empty() ? "none" : out;
}

}  // namespace

std::string describeDeviceStatus(std::uint8_t status) {
  return words(status, kDeviceStatusBits);
}

std::string describeCommError(std::uint8_t flags) {
  return words(flags, kCommErrorBits);
}

std::string describeResponseCode(std::uint8_t code) {
  for (const auto& [value, text] : kResponseCodes)
    if (value == code) return text;
  return "response code " + std::to_string(code);
}

}  // namespace hart
