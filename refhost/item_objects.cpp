#include "refhost/item_objects.h"

namespace refhost {

void invalidCall(const char* source) {
  throw platform::AutomationError(platform::error::kInvalidProcedureCall,
                                  "Invalid procedure call or argument", source);
}

std::pair<std::string, std::int32_t> refState(const Ref<host::IItemRef>& ref) {
  if (const auto* own = impl<ItemRef>(ref)) return {own->name(), own->kind()};
  return {ref->Name(), ref->Kind()};
}

// ItemRef

void ItemRef::Init(std::string_view name, std::int32_t kind) {
  call(
      "IItemRef", "Init", [&] { init(std::string(name), kind); }, name, kind);
}
void ItemRef::init(std::string name, std::int32_t kind) {
  name_ = std::move(name);
  kind_ = kind;
  initialised_ = true;
}
std::string ItemRef::Name() {
  return call("IItemRef", "Name", [&] { return name_; });
}
std::int32_t ItemRef::Kind() {
  return call("IItemRef", "Kind", [&] { return kind_; });
}

// ItemRefTable

void ItemRefTable::Add(const Ref<host::IItemRef>& ref, std::int32_t first, std::int32_t second) {
  call(
      "IItemRefTable", "Add",
      [&] {
        entries_.append({ref, first, second});
      },
      ref, first, second);
}
std::int32_t ItemRefTable::Count() {
  return call("IItemRefTable", "Count", [&] { return entries_.count(); });
}
Ref<host::IItemRef> ItemRefTable::Item(std::int32_t index) {
  return call(
      "IItemRefTable", "Item", [&] { return entries_.at(index, "IItemRefTable").ref; }, index);
}
std::int32_t ItemRefTable::First(std::int32_t index) {
  return call(
      "IItemRefTable", "First", [&] { return entries_.at(index, "IItemRefTable").first; }, index);
}
std::int32_t ItemRefTable::Second(std::int32_t index) {
  return call(
      "IItemRefTable", "Second", [&] { return entries_.at(index, "IItemRefTable").second; }, index);
}

// ItemRefList

void ItemRefList::Add(const Ref<host::IItemRef>& ref) {
  call(
      "IItemRefList", "Add", [&] { refs_.append(ref); }, ref);
}
std::int32_t ItemRefList::Count() {
  return call("IItemRefList", "Count", [&] { return refs_.count(); });
}
Ref<host::IItemRef> ItemRefList::Item(std::int32_t index) {
  return call(
      "IItemRefList", "Item", [&] { return refs_.at(index, "IItemRefList"); }, index);
}

// ItemCollection

void ItemCollection::Add(const Ref<host::IItem>& item) {
  call(
      "IItemCollection", "Add",
      [&] {
        const auto* own = dynamic_cast<const ItemBase*>(static_cast<Unknown*>(item.operator->()));
        Ref<host::IItemRef> ref = own ? own->itemRef() : item->ItemRef();
        if (ref) {
          auto [name, kind] = refState(ref);
          if (!index_.contains({name, kind}))
            index_.emplace(Key{names_.emplace_back(std::move(name)), kind},
                           items_.entries().size());
        }
        items_.append(item);
      },
      item);
}

Ref<host::IItem> ItemCollection::Item(const Ref<host::IItemRef>& ref) {
  return lookup(
      "IItemCollection", "Item", [&] { return find(ref); }, ref);
}

std::int32_t ItemCollection::Count() {
  return call("IItemCollection", "Count", [&] { return items_.count(); });
}

Ref<host::IItem> ItemCollection::ItemAt(std::int32_t index) {
  return call(
      "IItemCollection", "ItemAt", [&] { return items_.at(index, "IItemCollection"); }, index);
}

Ref<host::IItem> ItemCollection::find(std::string_view name, std::int32_t kind) const {
  auto it = index_.find({name, kind});
  return it == index_.end() ? Ref<host::IItem>() : items_.entries()[it->second];
}

Ref<host::IItem> ItemCollection::find(const Ref<host::IItemRef>& ref) const {
  if (const auto* own = impl<ItemRef>(ref)) return find(own->name(), own->kind());
  auto [name, kind] = refState(ref);
  return find(name, kind);
}

std::optional<std::size_t> ItemCollection::position(std::string_view name,
                                                    std::int32_t kind) const {
  auto it = index_.find({name, kind});
  return it == index_.end() ? std::nullopt : std::optional<std::size_t>(it->second);
}

// ErrorSink

void ErrorSink::Report(std::string_view message) {
  call(
      "IErrorSink", "Report", [&] { messages_.append(std::string(message)); }, message);
}
std::int32_t ErrorSink::Count() {
  return call("IErrorSink", "Count", [&] { return messages_.count(); });
}
std::string ErrorSink::Message(std::int32_t index) {
  return call(
      "IErrorSink", "Message", [&] { return messages_.at(index, "IErrorSink"); }, index);
}

}  // namespace refhost
