#pragma once

#include <span>
#include <string_view>

#include "model/context.h"

namespace commands {

// The 26 command names in registration order.
std::span<const std::string_view> names();

// Runs the attribute procedure of command `name` on obj; false (obj untouched) when no command
// has that name.
bool computeAttributes(const model::Context& context, std::string_view name,
                       const host::Ref<host::ICommand>& obj);

}  // namespace commands
