#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "refhost/method_host.h"

namespace refhost {

// The command whose replies the transmitter family of settings governs: the additional
// transmitter status. Every other command follows the device family.
inline constexpr std::int32_t kTransmitterStatusCommand = 48;

// The status-handling settings of one method run, and what they make of each send. A run
// starts aborting on a communication error (a reply that stays garbled through every retry is
// a failed exchange) and ignoring the rest: a silent device is what the waiting loops expect,
// and response codes and device status are the bodies' to read. Each setting takes
// the action 0 (ignore) or 1 (abort); the mask of the status-byte settings names the bits the
// action applies to (bits outside the mask keep their action):
// - communication status: a reply that flags a communication error (on every attempt the host
//   made) aborts when one of its set bits, the error flag 0x80 included, is set to abort;
// - device status: a reply aborts when one of the device-status bits set in it is set to abort;
// - response code: with action 1 a reply whose response code is not 0 aborts;
// - no device: with action 1 a device that stays silent aborts.
class StatusHandling {
 public:
  enum class Family { Device, Transmitter };

  // An action other than 0 and 1, or a mask beyond one byte, raises an AutomationError.
  void setCommStatus(Family family, std::int32_t mask, std::int32_t action);
  void setDeviceStatus(Family family, std::int32_t mask, std::int32_t action);
  void setResponseCode(Family family, std::int32_t action);
  void setNoDevice(Family family, std::int32_t action);

  // Why the outcome of a send of `command` aborts the run; nothing when it does not.
  std::optional<std::string> fatal(std::int32_t command, const SendOutcome& outcome) const;

 private:
  struct Settings {
    std::uint8_t commAbort = 0xFF;  // communication-status bits that abort
    std::uint8_t deviceAbort = 0;   // device-status bits that abort
    bool responseCodeAborts = false;
    bool noDeviceAborts = false;
  };
  Settings& of(Family family) { return family == Family::Device ? device_ : transmitter_; }

  Settings device_;
  Settings transmitter_;
};

}  // namespace refhost
