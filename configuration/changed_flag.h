#pragma once

#include <optional>
#include <string>
#include <vector>

#include "connection/connected_device.h"

// Clearing the device's configuration-changed flag after a download, by the description's own
// method for it.
namespace configuration {

// The method a host runs to clear the flag without asking the user again (the user asked by
// choosing it).
inline constexpr const char* kResetChangedFlagMethod = "__TARN__ResetCCFMethod";

struct FlagReset {
  struct Request {
    int command = 0;
    std::optional<int> transaction;  // none: the command's first
  };
  std::vector<Request> requests;       // what the method's run asked to send, in order
  std::vector<connection::Sent> sent;  // the device's answers, one per request
  bool done() const;                   // every command went out and the device accepted it
};

// Runs the method unattended in the reference host, then sends the commands its run asked for
// to the device, in order (the reference host's method runs do not reach a device themselves).
// Raises DeviceError when an exchange fails.
FlagReset resetChangedFlag(connection::ConnectedDevice& device);

}  // namespace configuration
