#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/export.h"
#include "platform/unknown.h"

namespace platform {

// Host boolean: true is -1 (all bits set), false is 0.
using VariantBool = std::int16_t;
inline constexpr VariantBool kTrue = -1;
inline constexpr VariantBool kFalse = 0;
inline constexpr VariantBool toVariantBool(bool b) noexcept {
  return b ? kTrue : kFalse;
}

// I4ByRef and I4ArrayByRef refer to a live 32-bit integer or integer array of the creator (a
// method body's locals handed to the host); the creator keeps it alive while the host may use it.
enum class VarType {
  Empty,
  Null,
  Bool,
  UI1,
  I2,
  I4,
  R4,
  R8,
  String,
  Object,
  I4ByRef,
  I4ArrayByRef
};

// Short names used in dumps and traces: "empty", "null", "bool", "ui1", "i2", ...
TARN_API const char* varTypeName(VarType type) noexcept;

// The automation variant: empty, null, boolean, 8-bit unsigned, 16- and 32-bit signed integers,
// single and double floats, a UTF-8 string or an object. Built through the named factories so
// that the stored type is always explicit.
class TARN_API Variant {
 public:
  Variant() = default;  // empty
  static Variant null();
  static Variant boolean(bool value);
  static Variant ui1(std::uint8_t value);
  static Variant i2(std::int16_t value);
  static Variant i4(std::int32_t value);
  static Variant r4(float value);
  static Variant r8(double value);
  // The narrowest automation integer (i2, then i4) that holds the value, else a double.
  static Variant integer(long long value);
  static Variant string(std::string value);
  static Variant object(Ref<Unknown> value);
  static Variant i4ByRef(std::int32_t& target);
  static Variant i4ArrayByRef(std::vector<std::int32_t>& target);

  VarType type() const noexcept { return static_cast<VarType>(value_.index()); }
  bool isEmpty() const noexcept { return type() == VarType::Empty; }
  bool isNull() const noexcept { return type() == VarType::Null; }
  bool isNumeric() const noexcept;  // Bool, UI1, I2, I4, R4, R8

  // Typed access; the wrong type raises a type-mismatch AutomationError.
  bool asBool() const;
  std::uint8_t asUI1() const;
  std::int16_t asI2() const;
  std::int32_t asI4() const;
  float asR4() const;
  double asR8() const;
  const std::string& asString() const;
  const Ref<Unknown>& asObject() const;
  std::int32_t& asI4ByRef() const;
  std::vector<std::int32_t>& asI4ArrayByRef() const;

  // Numeric value of a numeric variant (boolean true is -1); empty counts as 0.
  double toDouble() const;

  // Same type and same value (objects and by-reference targets by identity).
  bool operator==(const Variant& other) const;

  // "i2 6", "string \"abc\"", "empty", ...: for people reading traces and test failures.
  std::string describe() const;

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  using Storage =
      std::variant<std::monostate, NullTag, bool, std::uint8_t, std::int16_t, std::int32_t, float,
                   double, std::string, Ref<Unknown>, std::int32_t*, std::vector<std::int32_t>*>;
  // type() is the index of the stored alternative: the alternatives follow VarType.
  template <VarType type, class T>
  static constexpr bool holds =
      std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(type), Storage>, T>;
  static_assert(std::variant_size_v<Storage> ==
                static_cast<std::size_t>(VarType::I4ArrayByRef) + 1);
  static_assert(holds<VarType::Empty, std::monostate> && holds<VarType::Null, NullTag> &&
                holds<VarType::Bool, bool> && holds<VarType::UI1, std::uint8_t> &&
                holds<VarType::I2, std::int16_t> && holds<VarType::I4, std::int32_t> &&
                holds<VarType::R4, float> && holds<VarType::R8, double> &&
                holds<VarType::String, std::string> && holds<VarType::Object, Ref<Unknown>> &&
                holds<VarType::I4ByRef, std::int32_t*> &&
                holds<VarType::I4ArrayByRef, std::vector<std::int32_t>*>);

  explicit Variant(Storage v) : value_(std::move(v)) {}
  Storage value_;
};

}  // namespace platform
