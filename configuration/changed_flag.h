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
  std::vector<Request> requests;       // what the method's run sent, in order
  std::vector<connection::Sent> sent;  // the device's answers, one per request
  bool done() const;                   // every command went out and the device accepted it
};

// Runs the method in the reference host, unattended, its sends going to the device through the
// builtin library as in every method run (the status-handling settings of the body apply). A
// command the device left unanswered stays in `requests` without an answer in `sent`. Raises
// DeviceError when the link fails.
FlagReset resetChangedFlag(connection::ConnectedDevice& device);

}  // namespace configuration
