#pragma once

// Reference-host objects: item references, reference tables and lists, the generic item view,
// the item collection and the error sink, and the pieces every other object kind shares.
//
// Host-side accessors (lower-case names) read and change an object without recording a call;
// the driver-facing interface methods (capitalised) record each call while a recorder records.
// An attribute is "never set" until its setter runs: host-side getters return std::optional
// (empty = never set), and the interface getters return the default documented with each class.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/classes.h"
#include "refhost/recorder.h"

namespace refhost {

// "Invalid procedure call or argument": a list position outside the list, a missing object.
[[noreturn]] void invalidCall(const char* source);

// The concrete reference-host object behind an interface reference, or nullptr (empty
// reference, or an object of another library). For a final class reached through one of its
// own interfaces, the dynamic type alone decides: no search through the class hierarchy.
template <class T, class I>
T* impl(const Ref<I>& ref) noexcept {
  if (!ref) return nullptr;
  if constexpr (std::is_final_v<T> && requires(I * p) { static_cast<T*>(p); })
    return typeid(*ref.get()) == typeid(T) ? static_cast<T*>(ref.get()) : nullptr;
  else
    return dynamic_cast<T*>(static_cast<Unknown*>(ref.get()));
}

// Name and kind code a reference holds, read without recording a call.
std::pair<std::string, std::int32_t> refState(const Ref<host::IItemRef>& ref);

// QueryInterface over the listed interfaces of `self`.
template <class... I, class Self>
void* queryAmong(Self* self, const platform::Guid& iid) noexcept {
  void* found = nullptr;
  ((found = found ? found : (iid == I::iid ? static_cast<void*>(static_cast<I*>(self)) : nullptr)),
   ...);
  if (!found && iid == Unknown::iid) found = static_cast<void*>(static_cast<Unknown*>(self));
  return found;
}

// An ordered list whose positions are 0-based; a position outside raises invalidCall.
template <class T>
class OrderedList {
 public:
  void append(T value) { entries_.push_back(std::move(value)); }
  void prepend(T value) { entries_.insert(entries_.begin(), std::move(value)); }
  std::int32_t count() const noexcept { return static_cast<std::int32_t>(entries_.size()); }
  const T& at(std::int32_t index, const char* source) const {
    if (index < 0 || index >= count()) invalidCall(source);
    return entries_[static_cast<std::size_t>(index)];
  }
  const std::vector<T>& entries() const noexcept { return entries_; }
  std::vector<T>& entries() noexcept { return entries_; }

 private:
  std::vector<T> entries_;
};

// A list whose Add(element, first, second) inserts in front when `first` is 1 and appends
// otherwise: data items, array elements and menu items.
template <class Interface, class Element, const char* Name>
class PositionedList final : public platform::Object<Interface>, public Traced {
 public:
  void Add(const Ref<Element>& element, std::int32_t first, std::int32_t second) override {
    call(
        Name, "Add",
        [&] {
          if (first == 1)
            list_.prepend(element);
          else
            list_.append(element);
        },
        element, first, second);
  }
  std::int32_t Count() override {
    return call(Name, "Count", [&] { return list_.count(); });
  }
  Ref<Element> Item(std::int32_t index) override {
    return call(
        Name, "Item", [&] { return list_.at(index, Name); }, index);
  }

  const std::vector<Ref<Element>>& entries() const noexcept { return list_.entries(); }

 private:
  OrderedList<Ref<Element>> list_;
};

inline constexpr char kDataItemListName[] = "IDataItemList";
inline constexpr char kArrayElementListName[] = "IArrayElementList";
inline constexpr char kMenuItemListName[] = "IMenuItemList";

// The value an optional attribute shows through the interface.
template <class T>
T valueOr(const std::optional<T>& v, T fallback) {
  return v ? *v : std::move(fallback);
}

// IItemRef. Defaults: Name "", Kind 0.
class ItemRef final : public platform::Object<host::IItemRef>, public Traced {
 public:
  void Init(std::string_view name, std::int32_t kind) override;
  std::string Name() override;
  std::int32_t Kind() override;

  const std::string& name() const noexcept { return name_; }
  std::int32_t kind() const noexcept { return kind_; }
  bool initialised() const noexcept { return initialised_; }
  void init(std::string name, std::int32_t kind);

 private:
  std::string name_;
  std::int32_t kind_ = 0;
  bool initialised_ = false;
};

// IItemRefTable: entries in order of addition with their two numbers. Item/First/Second outside
// the table raise.
class ItemRefTable final : public platform::Object<host::IItemRefTable>, public Traced {
 public:
  struct Entry {
    Ref<host::IItemRef> ref;
    std::int32_t first = 0;
    std::int32_t second = 0;
  };

  void Add(const Ref<host::IItemRef>& ref, std::int32_t first, std::int32_t second) override;
  std::int32_t Count() override;
  Ref<host::IItemRef> Item(std::int32_t index) override;
  std::int32_t First(std::int32_t index) override;
  std::int32_t Second(std::int32_t index) override;

  const std::vector<Entry>& entries() const noexcept { return entries_.entries(); }
  void clear() noexcept { entries_.entries().clear(); }

 private:
  OrderedList<Entry> entries_;
};

// IItemRefList: references in order of addition, repetitions kept.
class ItemRefList final : public platform::Object<host::IItemRefList>, public Traced {
 public:
  void Add(const Ref<host::IItemRef>& ref) override;
  std::int32_t Count() override;
  Ref<host::IItemRef> Item(std::int32_t index) override;

  const std::vector<Ref<host::IItemRef>>& entries() const noexcept { return refs_.entries(); }

 private:
  OrderedList<Ref<host::IItemRef>> refs_;
};

// Host-side part of every registered item object (variable, command, menu, method, relation,
// array, collection).
class ItemBase : public Traced {
 public:
  // The item's own reference (set by SetItemRef); Nothing before.
  const Ref<host::IItemRef>& itemRef() const noexcept { return ref_; }
  void setItemRef(Ref<host::IItemRef> ref) noexcept { ref_ = std::move(ref); }
  // Forgets every computed attribute (back to "never set" and fresh owned lists and
  // descriptors), keeping the item reference and, for a variable, the current value.
  virtual void clearAttributes() = 0;

 private:
  Ref<host::IItemRef> ref_;
};

// The generic item view (IItem) of a registered item object Self. Its typed views are views of
// the same object; a view Self does not implement is Nothing.
template <class Self>
class ItemView : public host::IItem {
 public:
  Ref<host::IItemRef> ItemRef() override {
    return self().call("IItem", "ItemRef", [&] { return self().itemRef(); });
  }
  Ref<host::IVariable> AsVariable() override {
    return self().call("IItem", "AsVariable", [&] { return view<host::IVariable>(); });
  }
  Ref<host::IMethod> AsMethod() override {
    return self().call("IItem", "AsMethod", [&] { return view<host::IMethod>(); });
  }
  Ref<host::IArray> AsArray() override {
    return self().call("IItem", "AsArray", [&] { return view<host::IArray>(); });
  }
  Ref<host::ICollection> AsCollection() override {
    return self().call("IItem", "AsCollection", [&] { return view<host::ICollection>(); });
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  template <class I>
  Ref<I> view() {
    if constexpr (std::is_base_of_v<I, Self>)
      return Ref<I>(static_cast<I*>(&self()));
    else
      return Ref<I>();
  }
};

// The item members of a typed item interface Iface (IVariable, ICommand, ...) of Self, kept apart
// from IItem's so that a call records the view it went through.
template <class Iface, class Self>
class TypedItem : public Iface {
 public:
  void SetItemRef(const Ref<host::IItemRef>& ref) override {
    self().call(
        name(), "SetItemRef", [&] { self().setItemRef(ref); }, ref);
  }
  Ref<host::IItemRef> ItemRef() override {
    return self().call(name(), "ItemRef", [&] { return self().itemRef(); });
  }
  Ref<host::IItem> AsItem() override {
    return self().call(name(), "AsItem",
                       [&] { return Ref<host::IItem>(static_cast<host::IItem*>(&self())); });
  }

 private:
  static constexpr const char* name() { return InterfaceName<Iface>::value; }
  Self& self() { return static_cast<Self&>(*this); }
};

// Base of the registered item objects: Iface and IItem views of one object.
template <class Iface, class Self>
class RegisteredItem : public TypedItem<Iface, Self>, public ItemView<Self>, public ItemBase {
 public:
  void* QueryInterface(const platform::Guid& iid) noexcept override {
    return queryAmong<Iface, host::IItem>(static_cast<Self*>(this), iid);
  }
};

// IItemCollection: registered items in registration order. Item(ref) finds the first item
// registered with the reference's name and kind (read when the item was added); Nothing if none.
class ItemCollection final : public platform::Object<host::IItemCollection>, public Traced {
 public:
  void Add(const Ref<host::IItem>& item) override;
  Ref<host::IItem> Item(const Ref<host::IItemRef>& ref) override;
  std::int32_t Count() override;
  Ref<host::IItem> ItemAt(std::int32_t index) override;

  Ref<host::IItem> find(std::string_view name, std::int32_t kind) const;
  // The item with the name and kind the reference holds.
  Ref<host::IItem> find(const Ref<host::IItemRef>& ref) const;
  // The 0-based registration position of that item, if there is one.
  std::optional<std::size_t> position(std::string_view name, std::int32_t kind) const;
  const std::vector<Ref<host::IItem>>& items() const noexcept { return items_.entries(); }
  // Forgets every registered item.
  void clear() noexcept {
    items_.entries().clear();
    index_.clear();
  }

 private:
  // Name and kind, hashed; looked up by a view of the name without copying it.
  struct Key {
    std::string_view name;
    std::int32_t kind;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept {
      return std::hash<std::string_view>()(key.name) ^ static_cast<std::size_t>(key.kind);
    }
  };

  OrderedList<Ref<host::IItem>> items_;
  std::deque<std::string> names_;  // the index's keys view these
  std::unordered_map<Key, std::size_t, KeyHash> index_;
};

// IErrorSink: every reported message, in order. Message outside the list raises.
class ErrorSink final : public platform::Object<host::IErrorSink>, public Traced {
 public:
  void Report(std::string_view message) override;
  std::int32_t Count() override;
  std::string Message(std::int32_t index) override;

  const std::vector<std::string>& messages() const noexcept { return messages_.entries(); }
  void clear() noexcept { messages_.entries().clear(); }

 private:
  OrderedList<std::string> messages_;
};

}  // namespace refhost
