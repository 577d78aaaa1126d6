#pragma once

#include <cstdint>
#include <string_view>

#include "host/classes.h"

namespace model {

using host::Ref;
using platform::Variant;

// A fresh item reference initialised with name and kind; references are never reused.
Ref<host::IItemRef> makeRef(std::string_view name, host::ItemKind kind);

// The current value of another variable: reference (name, 0) -> FindVariable -> Value, read
// anew at every call and not checked for Nothing.
Variant readValue(const Ref<host::IKernel>& kernel, std::string_view variable);

}  // namespace model
