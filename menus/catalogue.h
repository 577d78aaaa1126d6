#pragma once

#include <span>
#include <string_view>

#include "driver/dispatch.h"

namespace menus {

// The 32 menu names in registration order.
std::span<const std::string_view> names();

// Builds the menu `name` into obj; false (obj untouched) when no menu has that name.
bool computeAttributes(const driver::Host& host, std::string_view name,
                       const host::Ref<host::IMenu>& obj);

}  // namespace menus
