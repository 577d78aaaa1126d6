#include "app/driver_source.h"

#include "app/module_locator.h"
#include "platform/module_loader.h"
#include "resources/module_identity.h"

namespace ddhost {

LoadedDriver loadDriver(const ModuleOptions& options) {
  auto module = std::make_shared<platform::LoadedModule>(
      locateDriverModule(options.module, options.executablePath));
  LoadedDriver driver;
  driver.model = module->create<host::IDDDataModel>(resources::kDDDataModelClsid);
  driver.information = module->create<host::IKernelInformation>(resources::kKernelInformationClsid);
  driver.origin = module->path();
  driver.keepAlive = std::move(module);
  return driver;
}

}  // namespace ddhost
