#include "refhost/host_objects.h"

#include <cmath>

#include "refhost/relation_objects.h"

namespace refhost {
namespace {

constexpr const char* kKernel = "IKernel";

std::optional<std::int32_t> elementIndex(const Ref<host::IArrayElement>& element) {
  if (const auto* own = impl<ArrayElement>(element)) return own->index().value_or(0);
  return element ? std::optional<std::int32_t>(element->Index()) : std::nullopt;
}

Ref<host::IItemRef> elementRef(const Ref<host::IArrayElement>& element) {
  if (const auto* own = impl<ArrayElement>(element)) return own->ref().value_or(nullptr);
  return element->GetRef();
}

}  // namespace

// ComponentModel

ComponentModel::ComponentModel()
    : items_(platform::make<ItemCollection>()), errors_(platform::make<refhost::ErrorSink>()) {}

Ref<host::IItemCollection> ComponentModel::Items() {
  return call("IComponentModel", "Items", [&] { return Ref<host::IItemCollection>(items_); });
}

Ref<host::IErrorSink> ComponentModel::ErrorSink() {
  return call("IComponentModel", "ErrorSink", [&] { return Ref<host::IErrorSink>(errors_); });
}

Ref<host::IMethodBuiltins> ComponentModel::CreateMethodContext(const Ref<host::IMethod>& method,
                                                               std::string_view name) {
  return call(
      "IComponentModel", "CreateMethodContext",
      [&] {
        Ref<MethodBuiltins> context =
            platform::make<MethodBuiltins>(items_, method, std::string(name), script_, host_);
        contexts_.push_back(context);
        return Ref<host::IMethodBuiltins>(context);
      },
      method, name);
}

// Kernel

Kernel::Kernel(Ref<ItemCollection> items) : items_(std::move(items)) {}

template <class I>
Ref<I> Kernel::find(const Ref<host::IItemRef>& ref) const {
  Ref<host::IItem> item = resolve(ref);
  return item ? item.query<I>() : Ref<I>();
}

Ref<host::IItem> Kernel::resolve(const Ref<host::IItemRef>& ref) const {
  return items_->find(ref);
}

Ref<host::IVariable> Kernel::FindVariable(const Ref<host::IItemRef>& ref) {
  return lookup(
      kKernel, "FindVariable", [&] { return find<host::IVariable>(ref); }, ref);
}
Ref<host::IArray> Kernel::FindArray(const Ref<host::IItemRef>& ref) {
  return lookup(
      kKernel, "FindArray", [&] { return find<host::IArray>(ref); }, ref);
}
Ref<host::ICollection> Kernel::FindCollection(const Ref<host::IItemRef>& ref) {
  return lookup(
      kKernel, "FindCollection", [&] { return find<host::ICollection>(ref); }, ref);
}
Ref<host::IMethod> Kernel::FindMethod(const Ref<host::IItemRef>& ref) {
  return lookup(
      kKernel, "FindMethod", [&] { return find<host::IMethod>(ref); }, ref);
}

Ref<host::IItem> Kernel::FindElement(const Ref<host::IArray>& array, const Variant& index) {
  return lookup(
      kKernel, "FindElement", [&] { return findElement(array, index); }, array, index);
}

Ref<host::IItem> Kernel::FindMember(const Ref<host::ICollection>& collection, const Variant& name) {
  return lookup(
      kKernel, "FindMember", [&] { return findMember(collection, name); }, collection, name);
}

Ref<host::IItem> Kernel::findElement(const Ref<host::IArray>& array, const Variant& index) const {
  if (!array) platform::throwObjectNotSet();
  const auto* own = impl<Array>(array);
  if (!own) invalidCall(kKernel);
  if (!index.isNumeric()) return {};
  const double wanted = index.toDouble();
  if (std::floor(wanted) != wanted) return {};
  Ref<host::IArrayElementList> list = own->elements().value_or(nullptr);
  const auto* elements = impl<ArrayElementList>(list);
  if (!elements) return {};
  for (const Ref<host::IArrayElement>& element : elements->entries()) {
    std::optional<std::int32_t> i = elementIndex(element);
    if (i && static_cast<double>(*i) == wanted) {
      Ref<host::IItemRef> ref = elementRef(element);
      return ref ? resolve(ref) : Ref<host::IItem>();
    }
  }
  return {};
}

Ref<host::IItem> Kernel::findMember(const Ref<host::ICollection>& collection,
                                    const Variant& name) const {
  if (!collection) platform::throwObjectNotSet();
  const auto* own = impl<Collection>(collection);
  if (!own) invalidCall(kKernel);
  if (name.type() != platform::VarType::String) return {};
  Ref<host::ICollectionMemberList> list = own->members().value_or(nullptr);
  const auto* members = impl<CollectionMemberList>(list);
  if (!members) return {};
  for (const Ref<host::ICollectionMember>& member : members->entries()) {
    const auto* m = impl<CollectionMember>(member);
    if (m && m->name().value_or("") == name.asString()) {
      Ref<host::IItemRef> ref = m->ref().value_or(nullptr);
      return ref ? resolve(ref) : Ref<host::IItem>();
    }
  }
  return {};
}

}  // namespace refhost
