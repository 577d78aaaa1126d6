#pragma once

#include <cstdint>

namespace host {

// Type kind codes of a variable's computed type, as hosts number them.
enum class TypeKind : std::int32_t {
  Float = 0,
  UnsignedInteger = 3,
  Enumerated = 4,
  BitEnumerated = 5,
  Index = 6,
  Ascii = 7,
  PackedAscii = 8,
  Date = 11,
};

inline constexpr std::int32_t code(TypeKind kind) noexcept {
  return static_cast<std::int32_t>(kind);
}

}  // namespace host
