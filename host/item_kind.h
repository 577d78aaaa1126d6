#pragma once

#include <cstdint>

namespace host {

// Item kind codes of item references. Code 7 is never used.
enum class ItemKind : std::int32_t {
  Variable = 0,
  Command = 1,
  Menu = 2,
  EditDisplay = 3,
  Method = 4,
  RefreshRelation = 5,
  UnitRelation = 6,
  Array = 8,
  Collection = 9,
};

inline constexpr std::int32_t code(ItemKind kind) noexcept {
  return static_cast<std::int32_t>(kind);
}

}  // namespace host
