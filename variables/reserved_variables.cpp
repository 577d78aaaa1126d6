/*
 * Supplies the reserved variable list, which here is an empty span of specs.
 */
#include "variables/device_variables.h"

namespace variables {

std::span<const VariableSpec> reservedVariables() {
  return {};
}

}  // namespace variables
