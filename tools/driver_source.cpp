#include "tools/driver_source.h"

#include <stdexcept>

#include "driver/dd_data_model.h"
#include "platform/module_loader.h"
#include "tools/module_locator.h"

namespace ddhost {

LoadedDriver loadDriver(const ModuleOptions& options) {
  LoadedDriver driver;
  std::string path;
  try {
    path = locateDriverModule(options.module, options.executablePath);
  } catch (const std::runtime_error&) {
    if (options.module) throw;
    driver.model = platform::make<driver::DDDataModel>();
    driver.origin = "built-in driver";
    return driver;
  }
  auto module = std::make_shared<platform::LoadedModule>(path);
  driver.model = module->create<host::IDDDataModel>(driver::kDDDataModelClsid);
  driver.origin = module->path();
  driver.keepAlive = std::move(module);
  return driver;
}

}  // namespace ddhost
