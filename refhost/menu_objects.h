#pragma once

// Reference-host objects of menus.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "refhost/item_objects.h"

namespace refhost {

using platform::VariantBool;

// IMenuItem. Defaults: GetRef Nothing, every Qualifier 0.
class MenuItem final : public platform::Object<host::IMenuItem>, public Traced {
 public:
  void SetRef(const Ref<host::IItemRef>& ref) override { store("IMenuItem", "SetRef", ref_, ref); }
  Ref<host::IItemRef> GetRef() override {
    return load("IMenuItem", "GetRef", ref_, Ref<host::IItemRef>());
  }
  void SetQualifier(std::int32_t index, VariantBool on) override {
    storeAt("IMenuItem", "SetQualifier", qualifiers_, index, on);
  }
  VariantBool Qualifier(std::int32_t index) override {
    return loadAt("IMenuItem", "Qualifier", qualifiers_, index, VariantBool{0});
  }

  const std::optional<Ref<host::IItemRef>>& ref() const noexcept { return ref_; }
  // Qualifiers set so far, by index (0 display value, 1 read only).
  const std::map<std::int32_t, VariantBool>& qualifiers() const noexcept { return qualifiers_; }

 private:
  std::optional<Ref<host::IItemRef>> ref_;
  std::map<std::int32_t, VariantBool> qualifiers_;
};

using MenuItemList = PositionedList<host::IMenuItemList, host::IMenuItem, kMenuItemListName>;

// IMenu and its IItem view. Defaults: Items Nothing, Label "".
class Menu final : public RegisteredItem<host::IMenu, Menu> {
 public:
  Ref<host::IMenuItemList> Items() override {
    return load("IMenu", "Items", items_, Ref<host::IMenuItemList>());
  }
  void SetItems(const Ref<host::IMenuItemList>& items) override {
    store("IMenu", "SetItems", items_, items);
  }
  void SetLabel(std::string_view text) override { store("IMenu", "SetLabel", label_, text); }
  std::string Label() override { return load("IMenu", "Label", label_, std::string()); }

  void clearAttributes() override {
    items_.reset();
    label_.reset();
  }

  const std::optional<Ref<host::IMenuItemList>>& items() const noexcept { return items_; }
  const std::optional<std::string>& label() const noexcept { return label_; }

 private:
  std::optional<Ref<host::IMenuItemList>> items_;
  std::optional<std::string> label_;
};

}  // namespace refhost
