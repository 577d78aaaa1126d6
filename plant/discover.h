#pragma once

#include <ostream>
#include <vector>

#include "app/live_device.h"
#include "app/options.h"
#include "plant/inventory.h"
#include "store/database.h"

namespace plant {

// The devices that answer at polling addresses first..last of the line or server `args` names
// (app's scan: command 0, then the tag), recorded in the store as seen now, in address order.
// connection::DeviceError when the link fails; nothing answering is an empty list.
std::vector<PlantDevice> discover(store::Database& db, const ddhost::ModuleOptions& module,
                                  const ddhost::DeviceArgs& args, int first, int last,
                                  std::ostream& err);

}  // namespace plant
