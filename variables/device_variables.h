#pragma once

#include <span>

#include "variables/model.h"

namespace variables {

// The variable entries, one span per catalogue, in registration order.
std::span<const VariableSpec> universalVariables();    // positions 1-45
std::span<const VariableSpec> measurementVariables();  // positions 46-90
std::span<const VariableSpec> settingsVariables();     // positions 91-160
std::span<const VariableSpec> rangeVariables();        // positions 161-197
std::span<const VariableSpec> reservedVariables();     // positions 198-203

}  // namespace variables
