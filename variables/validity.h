#pragma once

#include <string_view>

#include "model/context.h"

namespace variables {

// The validity procedure of the named variable: for a variable with a validity condition,
// SetValid(-1) and then the decided condition; for any other name, nothing at all.
void applyValidityCondition(const model::Context& context, std::string_view name,
                            const host::Ref<host::IVariable>& obj);

}  // namespace variables
