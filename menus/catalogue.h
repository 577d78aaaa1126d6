#pragma once

#include <span>
#include <string_view>

#include "model/context.h"

namespace menus {

// The 32 menu names in registration order.
std::span<const std::string_view> names();

// Builds the menu `name` into obj; false (obj untouched) when no menu has that name.
bool computeAttributes(const model::Context& context, std::string_view name,
                       const host::Ref<host::IMenu>& obj);

}  // namespace menus
