#pragma once

#include "host/variable.h"
#include "platform/variant.h"

namespace simulator {

// How a value written to the device stands against the variable's type as the driver computes
// it.
enum class Verdict { Ok, TooHigh, TooLow, Invalid };

// A value against the variable's computed type: its range, its enumeration, its valid indices.
// No type: Ok.
Verdict check(const host::Ref<host::IVarType>& type, const platform::Variant& value);

}  // namespace simulator
