#include "variables/device_variables.h"

namespace variables {

std::span<const VariableSpec> settingsVariables() {
  return {};
}

}  // namespace variables
