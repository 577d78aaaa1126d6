#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "host/item_kind.h"

namespace model {

// The registered names of one kind of item, in registration order. Each catalogue specialises it
// for its kind, from its entries:
//   template <> struct model::Registered<host::ItemKind::Variable> {
//     static constexpr std::span<const std::string_view> names = variables::kNames;
//   };
template <host::ItemKind K>
struct Registered;

// The name of a registered item of kind K, checked where it is written: a name that no item of
// that kind has does not compile. Text the driver is handed at run time stays a string_view.
template <host::ItemKind K>
class Name {
 public:
  // No item: for a field that may name none.
  constexpr Name() = default;
  consteval Name(const char* text) : text_(text) {
    if (!registered(text_)) throw "not the name of a registered item of this kind";
  }
  constexpr std::string_view text() const noexcept { return text_; }
  constexpr bool empty() const noexcept { return text_.empty(); }
  constexpr operator std::string_view() const noexcept { return text_; }
  friend constexpr bool operator==(const Name&, const Name&) = default;

 private:
  static consteval bool registered(std::string_view text) {
    for (std::string_view name : Registered<K>::names)
      if (name == text) return true;
    return false;
  }
  std::string_view text_ = {};
};

// Where a table names items whose names are known only once the table is complete (its own kind,
// or a kind that refers back to it), the table's own check finds the first unknown name and
// instantiates Unregistered with it: the build fails with that name in the message.
struct NameText {
  char text[64] = {};
  constexpr NameText() = default;
  constexpr NameText(std::string_view name) {
    for (std::size_t i = 0; i < name.size() && i + 1 < sizeof text; ++i) text[i] = name[i];
  }
  constexpr bool empty() const { return text[0] == 0; }
};

template <NameText name>
struct Unregistered {
  static_assert(name.empty(), "a table names an item that is not registered (the name above)");
  static constexpr bool none = true;
};

// Whether `text` is the name of a registered item of kind K.
template <host::ItemKind K>
constexpr bool isRegistered(std::string_view text) {
  for (std::string_view name : Registered<K>::names)
    if (name == text) return true;
  return false;
}

using VariableName = Name<host::ItemKind::Variable>;
using MenuName = Name<host::ItemKind::Menu>;
using MethodName = Name<host::ItemKind::Method>;
using ArrayName = Name<host::ItemKind::Array>;
using CollectionName = Name<host::ItemKind::Collection>;

}  // namespace model
