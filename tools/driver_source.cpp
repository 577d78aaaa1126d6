#include "tools/driver_source.h"

#include "driver/dd_data_model.h"

namespace ddhost {

LoadedDriver loadDriver(const ModuleOptions&) {
  LoadedDriver driver;
  driver.model = platform::make<driver::DDDataModel>();
  driver.origin = "built-in driver";
  return driver;
}

}  // namespace ddhost
