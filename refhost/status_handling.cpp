#include "refhost/status_handling.h"

#include <cstdio>

#include "platform/automation_error.h"

namespace refhost {
namespace {

constexpr std::int32_t kIgnore = 0;
constexpr std::int32_t kAbort = 1;

bool aborts(std::int32_t action) {
  if (action != kIgnore && action != kAbort)
    throw platform::AutomationError(
        platform::error::kInvalidArgument,
        "status-handling action " + std::to_string(action) + " is neither 0 (ignore) nor 1 (abort)",
        "IMethodBuiltins");
  return action == kAbort;
}

std::uint8_t byteMask(std::int32_t mask) {
  if (mask < 0 || mask > 0xFF)
    throw platform::AutomationError(platform::error::kInvalidArgument,
                                    "status mask " + std::to_string(mask) + " is not one byte",
                                    "IMethodBuiltins");
  return static_cast<std::uint8_t>(mask);
}

void apply(std::uint8_t& bits, std::int32_t mask, std::int32_t action) {
  const std::uint8_t m = byteMask(mask);
  bits =
      aborts(action) ? static_cast<std::uint8_t>(bits | m) : static_cast<std::uint8_t>(bits & ~m);
}

std::string hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

}  // namespace

void StatusHandling::setCommStatus(Family family, std::int32_t mask, std::int32_t action) {
  apply(of(family).commAbort, mask, action);
}

void StatusHandling::setDeviceStatus(Family family, std::int32_t mask, std::int32_t action) {
  apply(of(family).deviceAbort, mask, action);
}

void StatusHandling::setResponseCode(Family family, std::int32_t action) {
  of(family).responseCodeAborts = aborts(action);
}

void StatusHandling::setNoDevice(Family family, std::int32_t action) {
  of(family).noDeviceAborts = aborts(action);
}

std::optional<std::string> StatusHandling::fatal(std::int32_t command,
                                                 const SendOutcome& outcome) const {
  const Settings& s = command == kTransmitterStatusCommand ? transmitter_ : device_;
  const std::string settings =
      command == kTransmitterStatusCommand ? "transmitter status handling" : "status handling";
  if (outcome.noDevice()) {
    if (s.noDeviceAborts) return "the device did not answer, and the " + settings + " aborts then";
    return std::nullopt;
  }
  if (outcome.commError()) {
    const std::uint8_t hit = outcome.commStatusByte() & s.commAbort;
    if (hit)
      return "communication status " + hex(outcome.commStatusByte()) + ", and the " + settings +
             " aborts on " + hex(hit);
    return std::nullopt;
  }
  if (s.responseCodeAborts && outcome.responseCode() != 0)
    return "response code " + std::to_string(outcome.responseCode()) + ", and the " + settings +
           " aborts on every response code but 0";
  if (const std::uint8_t hit = outcome.deviceStatus() & s.deviceAbort)
    return "device status " + hex(outcome.deviceStatus()) + ", and the " + settings +
           " aborts on " + hex(hit);
  return std::nullopt;
}

}  // namespace refhost
