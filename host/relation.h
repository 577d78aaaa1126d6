#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/fwd.h"

namespace host {

class IRefreshRelation : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x2EED3266, 0xB5EE, 0x4CB1, {0x87, 0x3F, 0xC6, 0x27, 0x69, 0x7F, 0x08, 0x27}};
  virtual void SetItemRef(const Ref<IItemRef>& ref) = 0;
  virtual Ref<IItemRef> ItemRef() = 0;
  virtual Ref<IItem> AsItem() = 0;
  virtual void SetWatchItems(const Ref<IItemRefList>& list) = 0;
  virtual Ref<IItemRefList> WatchItems() = 0;
  virtual void SetUpdateItems(const Ref<IItemRefList>& list) = 0;
  virtual Ref<IItemRefList> UpdateItems() = 0;
};

class IUnitRelation : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x18379702, 0xFB3E, 0x44BE, {0x8E, 0xFE, 0x91, 0x75, 0x08, 0xFB, 0x08, 0xD8}};
  virtual void SetItemRef(const Ref<IItemRef>& ref) = 0;
  virtual Ref<IItemRef> ItemRef() = 0;
  virtual Ref<IItem> AsItem() = 0;
  virtual void SetUnitVariable(const Ref<IItemRef>& ref) = 0;
  virtual Ref<IItemRef> UnitVariable() = 0;
  virtual void SetDependents(const Ref<IItemRefList>& list) = 0;
  virtual Ref<IItemRefList> Dependents() = 0;
};

class IArray : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x60A26CCE, 0x10F5, 0x47F2, {0x99, 0xFA, 0x56, 0x34, 0x94, 0x64, 0x93, 0xF0}};
  virtual void SetItemRef(const Ref<IItemRef>& ref) = 0;
  virtual Ref<IItemRef> ItemRef() = 0;
  virtual Ref<IItem> AsItem() = 0;
  virtual void SetHelp(std::string_view text) = 0;
  virtual std::string Help() = 0;
  virtual void SetElements(const Ref<IArrayElementList>& list) = 0;
  virtual Ref<IArrayElementList> Elements() = 0;
};

class IArrayElementList : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x10E5A71B, 0xC150, 0x4B7F, {0xBC, 0xBC, 0x01, 0x9E, 0x03, 0x51, 0x1E, 0x05}};
  virtual void Add(const Ref<IArrayElement>& element, std::int32_t first, std::int32_t second) = 0;
  virtual std::int32_t Count() = 0;
  virtual Ref<IArrayElement> Item(std::int32_t index) = 0;  // 0-based
};

class IArrayElement : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x88CD2DB2, 0x8C94, 0x4385, {0x8A, 0x8D, 0xC7, 0xA0, 0xC8, 0xDE, 0xFD, 0x40}};
  virtual void SetIndex(std::int32_t index) = 0;
  virtual std::int32_t Index() = 0;
  virtual void SetRef(const Ref<IItemRef>& ref) = 0;
  virtual Ref<IItemRef> GetRef() = 0;
  virtual void SetDescription(std::string_view text) = 0;
  virtual std::string Description() = 0;
  virtual void SetHelp(std::string_view text) = 0;
  virtual std::string Help() = 0;
};

class ICollection : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x4D11D02D, 0xF330, 0x4EB2, {0xAE, 0x95, 0xA7, 0xD3, 0x12, 0x68, 0x3E, 0xB0}};
  virtual void SetItemRef(const Ref<IItemRef>& ref) = 0;
  virtual Ref<IItemRef> ItemRef() = 0;
  virtual Ref<IItem> AsItem() = 0;
  virtual void SetLabel(std::string_view text) = 0;
  virtual std::string Label() = 0;
  virtual void SetMembers(const Ref<ICollectionMemberList>& list) = 0;
  virtual Ref<ICollectionMemberList> Members() = 0;
};

class ICollectionMemberList : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0xCCF763E0, 0x89DD, 0x47E2, {0x9A, 0xD4, 0x19, 0x66, 0x10, 0x96, 0xD4, 0xA8}};
  virtual void Add(const Ref<ICollectionMember>& member) = 0;
  virtual std::int32_t Count() = 0;
  virtual Ref<ICollectionMember> Item(std::int32_t index) = 0;  // 0-based
};

class ICollectionMember : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x2B81B262, 0xAB37, 0x4B20, {0x97, 0x4A, 0xBB, 0xB4, 0x9D, 0x02, 0xA0, 0xDA}};
  virtual void SetName(std::string_view name) = 0;
  virtual std::string Name() = 0;
  virtual void SetRef(const Ref<IItemRef>& ref) = 0;
  virtual Ref<IItemRef> GetRef() = 0;
  virtual void SetDescription(std::string_view text) = 0;
  virtual std::string Description() = 0;
  virtual void SetHelp(std::string_view text) = 0;
  virtual std::string Help() = 0;
};

}  // namespace host
