#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/fwd.h"

namespace host {

class IMenu : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0xA9E331C0, 0x12E5, 0x4204, {0x88, 0xFC, 0x30, 0xC5, 0x74, 0xC1, 0x0C, 0x63}};
  virtual Ref<IMenuItemList> Items() = 0;
  virtual void SetItems(const Ref<IMenuItemList>& items) = 0;
  virtual void SetLabel(std::string_view text) = 0;
  virtual std::string Label() = 0;
  virtual void SetItemRef(const Ref<IItemRef>& ref) = 0;
  virtual Ref<IItemRef> ItemRef() = 0;
  virtual Ref<IItem> AsItem() = 0;
};

class IMenuItemList : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0xD9D85926, 0x069E, 0x4407, {0xB5, 0x74, 0x9C, 0x61, 0x9A, 0xB4, 0x10, 0x1E}};
  virtual void Add(const Ref<IMenuItem>& item, std::int32_t first, std::int32_t second) = 0;
  virtual std::int32_t Count() = 0;
  virtual Ref<IMenuItem> Item(std::int32_t index) = 0;  // 0-based
};

class IMenuItem : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x21B2266B, 0x0ADC, 0x4B77, {0x9D, 0xB5, 0x3F, 0x70, 0x2C, 0x20, 0x25, 0xA8}};
  virtual void SetRef(const Ref<IItemRef>& ref) = 0;
  virtual Ref<IItemRef> GetRef() = 0;
  // 0 = display value, 1 = read only.
  virtual void SetQualifier(std::int32_t index, VariantBool on) = 0;
  virtual VariantBool Qualifier(std::int32_t index) = 0;
};

}  // namespace host
