/*
 * Loads the driver module located from the options and creates its data-model and
 * kernel-information objects from it. The returned driver also shares ownership of the module.
 */
#include "tools/driver_source.h"

#include "driver/dd_data_model.h"
#include "driver/kernel_information.h"
#include "platform/module_loader.h"
#include "tools/module_locator.h"

namespace ddhost {

LoadedDriver loadDriver(const ModuleOptions& options) {
  auto module = std::make_shared<platform::LoadedModule>(
      locateDriverModule(options.module, options.executablePath));
  LoadedDriver driver;
  driver.model = module->create<host::IDDDataModel>(driver::kDDDataModelClsid);
  driver.information = module->create<host::IKernelInformation>(driver::kKernelInformationClsid);
  driver.origin = module->path();
  // The move comes last because module->path() above must still be read through the pointer, which
  // is empty after the move.
  driver.keepAlive = std::move(module);
  return driver;
}

}  // namespace ddhost
