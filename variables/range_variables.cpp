#include "variables/device_variables.h"

namespace variables {

std::span<const VariableSpec> rangeVariables() {
  return {};
}

}  // namespace variables
