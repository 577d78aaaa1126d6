#pragma once

// Reference-host objects of relations, arrays and collections.

#include <cstdint>
#include <optional>
#include <string>

#include "refhost/item_objects.h"

namespace refhost {

// IRefreshRelation and its IItem view. Defaults: WatchItems and UpdateItems Nothing.
class RefreshRelation final : public RegisteredItem<host::IRefreshRelation, RefreshRelation> {
 public:
  void SetWatchItems(const Ref<host::IItemRefList>& list) override {
    store("IRefreshRelation", "SetWatchItems", watch_, list);
  }
  Ref<host::IItemRefList> WatchItems() override {
    return load("IRefreshRelation", "WatchItems", watch_, Ref<host::IItemRefList>());
  }
  void SetUpdateItems(const Ref<host::IItemRefList>& list) override {
    store("IRefreshRelation", "SetUpdateItems", update_, list);
  }
  Ref<host::IItemRefList> UpdateItems() override {
    return load("IRefreshRelation", "UpdateItems", update_, Ref<host::IItemRefList>());
  }

  void clearAttributes() override {
    watch_.reset();
    update_.reset();
  }

  const std::optional<Ref<host::IItemRefList>>& watchItems() const noexcept { return watch_; }
  const std::optional<Ref<host::IItemRefList>>& updateItems() const noexcept { return update_; }

 private:
  std::optional<Ref<host::IItemRefList>> watch_;
  std::optional<Ref<host::IItemRefList>> update_;
};

// IUnitRelation and its IItem view. Defaults: UnitVariable and Dependents Nothing.
class UnitRelation final : public RegisteredItem<host::IUnitRelation, UnitRelation> {
 public:
  void SetUnitVariable(const Ref<host::IItemRef>& ref) override {
    store("IUnitRelation", "SetUnitVariable", unit_, ref);
  }
  Ref<host::IItemRef> UnitVariable() override {
    return load("IUnitRelation", "UnitVariable", unit_, Ref<host::IItemRef>());
  }
  void SetDependents(const Ref<host::IItemRefList>& list) override {
    store("IUnitRelation", "SetDependents", dependents_, list);
  }
  Ref<host::IItemRefList> Dependents() override {
    return load("IUnitRelation", "Dependents", dependents_, Ref<host::IItemRefList>());
  }

  void clearAttributes() override {
    unit_.reset();
    dependents_.reset();
  }

  const std::optional<Ref<host::IItemRef>>& unitVariable() const noexcept { return unit_; }
  const std::optional<Ref<host::IItemRefList>>& dependents() const noexcept { return dependents_; }

 private:
  std::optional<Ref<host::IItemRef>> unit_;
  std::optional<Ref<host::IItemRefList>> dependents_;
};

// IArrayElement. Defaults: Index 0, GetRef Nothing, Description "", Help "".
class ArrayElement final : public platform::Object<host::IArrayElement>, public Traced {
 public:
  void SetIndex(std::int32_t index) override { store("IArrayElement", "SetIndex", index_, index); }
  std::int32_t Index() override { return load("IArrayElement", "Index", index_, 0); }
  void SetRef(const Ref<host::IItemRef>& ref) override {
    store("IArrayElement", "SetRef", ref_, ref);
  }
  Ref<host::IItemRef> GetRef() override {
    return load("IArrayElement", "GetRef", ref_, Ref<host::IItemRef>());
  }
  void SetDescription(std::string_view text) override {
    store("IArrayElement", "SetDescription", description_, text);
  }
  std::string Description() override {
    return load("IArrayElement", "Description", description_, std::string());
  }
  void SetHelp(std::string_view text) override { store("IArrayElement", "SetHelp", help_, text); }
  std::string Help() override { return load("IArrayElement", "Help", help_, std::string()); }

  const std::optional<std::int32_t>& index() const noexcept { return index_; }
  const std::optional<Ref<host::IItemRef>>& ref() const noexcept { return ref_; }
  const std::optional<std::string>& description() const noexcept { return description_; }
  const std::optional<std::string>& help() const noexcept { return help_; }

 private:
  std::optional<std::int32_t> index_;
  std::optional<Ref<host::IItemRef>> ref_;
  std::optional<std::string> description_;
  std::optional<std::string> help_;
};

using ArrayElementList =
    PositionedList<host::IArrayElementList, host::IArrayElement, kArrayElementListName>;

// IArray and its IItem view. Defaults: Help "", Elements Nothing.
class Array final : public RegisteredItem<host::IArray, Array> {
 public:
  void SetHelp(std::string_view text) override { store("IArray", "SetHelp", help_, text); }
  std::string Help() override { return load("IArray", "Help", help_, std::string()); }
  void SetElements(const Ref<host::IArrayElementList>& list) override {
    store("IArray", "SetElements", elements_, list);
  }
  Ref<host::IArrayElementList> Elements() override {
    return load("IArray", "Elements", elements_, Ref<host::IArrayElementList>());
  }

  void clearAttributes() override {
    help_.reset();
    elements_.reset();
  }

  const std::optional<std::string>& help() const noexcept { return help_; }
  const std::optional<Ref<host::IArrayElementList>>& elements() const noexcept { return elements_; }

 private:
  std::optional<std::string> help_;
  std::optional<Ref<host::IArrayElementList>> elements_;
};

// ICollectionMember. Defaults: Name "", GetRef Nothing, Description "", Help "".
class CollectionMember final : public platform::Object<host::ICollectionMember>, public Traced {
 public:
  void SetName(std::string_view name) override {
    store("ICollectionMember", "SetName", name_, name);
  }
  std::string Name() override { return load("ICollectionMember", "Name", name_, std::string()); }
  void SetRef(const Ref<host::IItemRef>& ref) override {
    store("ICollectionMember", "SetRef", ref_, ref);
  }
  Ref<host::IItemRef> GetRef() override {
    return load("ICollectionMember", "GetRef", ref_, Ref<host::IItemRef>());
  }
  void SetDescription(std::string_view text) override {
    store("ICollectionMember", "SetDescription", description_, text);
  }
  std::string Description() override {
    return load("ICollectionMember", "Description", description_, std::string());
  }
  void SetHelp(std::string_view text) override {
    store("ICollectionMember", "SetHelp", help_, text);
  }
  std::string Help() override { return load("ICollectionMember", "Help", help_, std::string()); }

  const std::optional<std::string>& name() const noexcept { return name_; }
  const std::optional<Ref<host::IItemRef>>& ref() const noexcept { return ref_; }
  const std::optional<std::string>& description() const noexcept { return description_; }
  const std::optional<std::string>& help() const noexcept { return help_; }

 private:
  std::optional<std::string> name_;
  std::optional<Ref<host::IItemRef>> ref_;
  std::optional<std::string> description_;
  std::optional<std::string> help_;
};

// ICollectionMemberList: in order of addition.
class CollectionMemberList final : public platform::Object<host::ICollectionMemberList>,
                                   public Traced {
 public:
  void Add(const Ref<host::ICollectionMember>& member) override {
    call(
        "ICollectionMemberList", "Add", [&] { list_.append(member); }, member);
  }
  std::int32_t Count() override {
    return call("ICollectionMemberList", "Count", [&] { return list_.count(); });
  }
  Ref<host::ICollectionMember> Item(std::int32_t index) override {
    return call(
        "ICollectionMemberList", "Item", [&] { return list_.at(index, "ICollectionMemberList"); },
        index);
  }

  const std::vector<Ref<host::ICollectionMember>>& entries() const noexcept {
    return list_.entries();
  }

 private:
  OrderedList<Ref<host::ICollectionMember>> list_;
};

// ICollection and its IItem view. Defaults: Label "", Members Nothing.
class Collection final : public RegisteredItem<host::ICollection, Collection> {
 public:
  void SetLabel(std::string_view text) override { store("ICollection", "SetLabel", label_, text); }
  std::string Label() override { return load("ICollection", "Label", label_, std::string()); }
  void SetMembers(const Ref<host::ICollectionMemberList>& list) override {
    store("ICollection", "SetMembers", members_, list);
  }
  Ref<host::ICollectionMemberList> Members() override {
    return load("ICollection", "Members", members_, Ref<host::ICollectionMemberList>());
  }

  void clearAttributes() override {
    label_.reset();
    members_.reset();
  }

  const std::optional<std::string>& label() const noexcept { return label_; }
  const std::optional<Ref<host::ICollectionMemberList>>& members() const noexcept {
    return members_;
  }

 private:
  std::optional<std::string> label_;
  std::optional<Ref<host::ICollectionMemberList>> members_;
};

}  // namespace refhost
