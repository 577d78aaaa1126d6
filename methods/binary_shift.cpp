#include "methods/binary_shift.h"

#include <limits>

#include "platform/automation_error.h"

namespace methods::BinaryShift {
namespace {

using platform::Variant;
using platform::VarType;

enum class Direction { Left, Right };

// Shifts the unsigned bit pattern; bits moved past either end are dropped.
template <class Bits>
Bits shiftBits(Bits bits, std::int64_t count, Direction direction) {
  if (count >= std::numeric_limits<Bits>::digits) return 0;
  return static_cast<Bits>(direction == Direction::Left ? bits << count : bits >> count);
}

// The count is widened so that negating the most negative count cannot overflow.
Variant shift(const Variant& value, std::int64_t count, Direction direction) {
  if (count < 0) {
    count = -count;
    direction = direction == Direction::Left ? Direction::Right : Direction::Left;
  }
  if (count == 0) return value;
  switch (value.type()) {
    case VarType::UI1:
      return Variant::ui1(shiftBits(value.asUI1(), count, direction));
    case VarType::I2:
      return Variant::i2(static_cast<std::int16_t>(
          shiftBits(static_cast<std::uint16_t>(value.asI2()), count, direction)));
    case VarType::I4:
      return Variant::i4(static_cast<std::int32_t>(
          shiftBits(static_cast<std::uint32_t>(value.asI4()), count, direction)));
    default:
      throw platform::AutomationError(
          platform::error::kInvalidArgument, "wrong data type",
          direction == Direction::Left ? "BinaryShift.LShift" : "BinaryShift.RShift");
  }
}

}  // namespace

Variant LShift(const Variant& value, std::int32_t count) {
  return shift(value, count, Direction::Left);
}

Variant RShift(const Variant& value, std::int32_t count) {
  return shift(value, count, Direction::Right);
}

}  // namespace methods::BinaryShift
