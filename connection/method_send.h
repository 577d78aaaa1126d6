#pragma once

#include <optional>
#include <string>

#include "connection/connected_device.h"
#include "refhost/method_host.h"

namespace connection {

// One send of a method body, as the connected host makes it: the transaction (the command's
// first when none is given) with the host's current values, the retries of the link, the
// reply's values stored when the device accepts them.
struct MethodSend {
  hostcomm::CommandInfo command;
  std::optional<int> transaction;
  refhost::SendOutcome outcome;
  std::optional<Sent> sent;  // when the device replied
  std::string problem;       // when it did not: what the attempts met
};

// The outcome as the builtins report it: a reply fills the status array with its response code
// and device status (LastCommStatus 0); a device that stays silent through every attempt gives
// LastCommStatus -3, one that flagged a communication error on an attempt its last
// communication-status byte; either leaves that byte (0x80 alone for silence) in byte 0 of the
// status array. A command the description lacks, a request the host cannot fill and a lost
// connection raise DeviceError.
MethodSend sendForMethod(ConnectedDevice& device, int command, std::optional<int> transaction);

}  // namespace connection
