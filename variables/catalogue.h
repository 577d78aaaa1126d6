#pragma once

#include <span>
#include <string_view>

#include "model/context.h"

namespace variables {

// The 203 variable names in registration order (also the order names are compared in).
std::span<const std::string_view> names();

// Runs the attribute procedure of variable `name` on obj; false (obj untouched) when no variable
// has that name.
bool computeAttributes(const model::Context& context, std::string_view name,
                       const host::Ref<host::IVariable>& obj);

// Runs the validity procedure of variable `name` on obj; false when no variable has that name.
bool computeValidity(const model::Context& context, std::string_view name,
                     const host::Ref<host::IVariable>& obj);

}  // namespace variables
