#pragma once

#include <cstdint>
#include <string_view>

#include "host/classes.h"

namespace model {

using host::Ref;
using platform::Variant;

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

// A fresh item reference initialised with name and kind; references are never reused.
Ref<host::IItemRef> makeRef(std::string_view name, ItemKind kind);

// The current value of another variable: reference (name, 0) -> FindVariable -> Value, read
// anew at every call and not checked for Nothing.
Variant readValue(const Ref<host::IKernel>& kernel, std::string_view variable);

}  // namespace model
