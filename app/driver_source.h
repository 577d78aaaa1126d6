#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "host/data_model.h"

namespace ddhost {

// The driver a command talks to. Whatever keeps the driver's code loaded lives as long as this
// object, so every object the driver made must be released before it is.
struct LoadedDriver {
  host::Ref<host::IDDDataModel> model;
  host::Ref<host::IKernelInformation> information;  // who the module describes
  std::string origin;                               // the module path
  std::shared_ptr<void> keepAlive;
};

// Loads the driver module chosen by `options` and creates its DDDataModel.
LoadedDriver loadDriver(const ModuleOptions& options);

}  // namespace ddhost
