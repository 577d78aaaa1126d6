#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/device_names.h"
#include "connection/identity.h"
#include "connection/link.h"
#include "hart/identification.h"
#include "hostcomm/session_host.h"
#include "transport/transport.h"

namespace ddhost {

// A device that answered command 0 at a polling address.
struct FoundDevice {
  int pollingAddress = 0;
  hart::Identification identity;
  DeviceNames names;
  std::optional<std::string> tag;  // command 13; none when the device did not give it
  std::string note;                // why the tag is missing, or what else the device said
};

struct ScanOptions {
  int first = 0;
  int last = 15;
  bool primaryMaster = true;
  // The wait for each reply; the retries go only to replies heard damaged and to command 13,
  // a silent address gets one try.
  connection::RetryPolicy retry;
};

// Called after each address with what answered there.
using ScanProgress = std::function<void(int address, const FoundDevice* found)>;

// Polls command 0 at each polling address of the range, in order, and asks each device that
// answers for its tag (command 13, to its long address); names the manufacturer and model
// from the description where it can. connection::DeviceError when the link is lost.
std::vector<FoundDevice> scanAddresses(transport::Transport& transport, hostcomm::SessionHost& host,
                                       const connection::DriverIdentity& driver,
                                       const ScanOptions& options,
                                       const ScanProgress& progress = {});

}  // namespace ddhost
