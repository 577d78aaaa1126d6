#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/fwd.h"

namespace host {

// Name and kind code of a DD item; created fresh for every use and initialised once.
class IItemRef : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0xA7486B54, 0x3A1D, 0x477A, {0xB5, 0x67, 0x53, 0x83, 0xAF, 0x6E, 0x27, 0xD8}};
  virtual void Init(std::string_view name, std::int32_t kind) = 0;
  virtual std::string Name() = 0;
  virtual std::int32_t Kind() = 0;
};

// The generic view of any registered item, with its reference and its typed views. A typed
// view that does not fit the item is empty.
class IItem : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0xC01DDC26, 0xD621, 0x411D, {0x8A, 0x91, 0xE8, 0x99, 0xAF, 0xDB, 0x92, 0xE7}};
  virtual Ref<IItemRef> ItemRef() = 0;
  virtual Ref<IVariable> AsVariable() = 0;
  virtual Ref<IMethod> AsMethod() = 0;
  virtual Ref<IArray> AsArray() = 0;
  virtual Ref<ICollection> AsCollection() = 0;
};

// A table of item references, each with two numbers (the command list, the relation list,
// post-edit actions).
class IItemRefTable : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x3ED0518A, 0x78AB, 0x4196, {0xBF, 0x73, 0x23, 0x2D, 0x8F, 0xAA, 0x1B, 0x84}};
  virtual void Add(const Ref<IItemRef>& ref, std::int32_t first, std::int32_t second) = 0;
  virtual std::int32_t Count() = 0;
  virtual Ref<IItemRef> Item(std::int32_t index) = 0;  // 0-based
  virtual std::int32_t First(std::int32_t index) = 0;
  virtual std::int32_t Second(std::int32_t index) = 0;
};

// An ordered list of item references (relation watch, update and dependent lists).
class IItemRefList : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x9082B27E, 0x4757, 0x4547, {0x9C, 0x50, 0xCE, 0xF3, 0xF1, 0xBD, 0xA1, 0x92}};
  virtual void Add(const Ref<IItemRef>& ref) = 0;
  virtual std::int32_t Count() = 0;
  virtual Ref<IItemRef> Item(std::int32_t index) = 0;  // 0-based
};

// The component model's collection of registered items.
class IItemCollection : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x3769D850, 0xAE35, 0x492B, {0xBC, 0xD8, 0x95, 0xCA, 0xB2, 0xC1, 0xCD, 0x63}};
  virtual void Add(const Ref<IItem>& item) = 0;
  // The registered item with this reference's name and kind; Nothing if none.
  virtual Ref<IItem> Item(const Ref<IItemRef>& ref) = 0;
  virtual std::int32_t Count() = 0;
  virtual Ref<IItem> ItemAt(std::int32_t index) = 0;  // 0-based, in registration order
};

}  // namespace host
