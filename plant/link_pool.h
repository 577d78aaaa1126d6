#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "app/live_device.h"
#include "connection/device_link.h"

namespace plant {

// One link per line or gateway, shared by the devices a poller holds there: a HART-IP server
// takes a few sessions only, and a serial line has one master port. A link lives while a device
// uses it; after every device on it failed it is opened afresh.
class LinkPool {
 public:
  // The link to args.url, opened when no device holds one.
  std::shared_ptr<connection::DeviceLink> link(const ddhost::DeviceArgs& args, std::ostream& err);

 private:
  std::map<std::string, std::weak_ptr<connection::DeviceLink>> links_;
};

}  // namespace plant
