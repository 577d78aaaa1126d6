#pragma once

#include <cstdint>

#include "platform/variant.h"

// Shifts of the bit pattern of an integer variant (8-bit unsigned, 16- or 32-bit signed); the
// result keeps the value's type. A negative count shifts the other way, a count of 0 returns
// the value whatever its type, a count at or above the width gives 0. Any other type raises
// AutomationError 0x80070057 "wrong data type" from the operation that does the shift.
namespace methods::BinaryShift {

platform::Variant LShift(const platform::Variant& value, std::int32_t count);

// Logical shift: zeros fill from the top, also for negative values.
platform::Variant RShift(const platform::Variant& value, std::int32_t count);

}  // namespace methods::BinaryShift
