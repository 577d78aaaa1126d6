/*
 * Supplies the universal variable list, here an empty span of specs.
 */
#include "variables/device_variables.h"

namespace variables {

std::span<const VariableSpec> universalVariables() {
  return {};
}

}  // namespace variables
