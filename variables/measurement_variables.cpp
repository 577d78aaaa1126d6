#include "variables/device_variables.h"

namespace variables {

std::span<const VariableSpec> measurementVariables() {
  return {};
}

}  // namespace variables
