#pragma once

#include <string>
#include <vector>

#include "connection/connected_device.h"
#include "refhost/session.h"

namespace ddhost {

// What a host reads again and again while connected: the dynamic variables some read brings,
// the measured values apart from the status bytes (the diagnostic ones). The response code
// tells of the last transaction, not of the device, so it is left out.
struct Monitored {
  std::vector<std::string> shown;
  std::vector<std::string> statuses;

  // The measured values, then the statuses.
  std::vector<std::string> all() const;
};
Monitored monitoredVariables(refhost::Session& session, connection::ConnectedDevice& device);

}  // namespace ddhost
