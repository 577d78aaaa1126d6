#include "model/resolve.h"

#include "model/item_ref.h"

namespace model {
namespace {

using host::code;
using host::ItemKind;

bool kindAllowed(std::int32_t kind, MemberUse use) {
  if (use == MemberUse::DataItem) return kind == code(ItemKind::Variable);
  return kind == code(ItemKind::Variable) || kind == code(ItemKind::Menu) ||
         kind == code(ItemKind::EditDisplay) || kind == code(ItemKind::Method);
}

std::string_view wrongKindText(MemberUse use) {
  return use == MemberUse::DataItem ? text::kMustBeVariable : text::kMustBeMenuItem;
}

}  // namespace

Ref<host::IItemRef> resolveElementMember(const Ref<host::IKernel>& kernel,
                                         const Ref<host::IComponentModel>& componentModel,
                                         std::string_view array, std::int16_t index,
                                         std::string_view member, MemberUse use,
                                         const SourcePosition& position) {
  Ref<host::IArray> arrayObject = kernel->FindArray(makeRef(array, ItemKind::Array));
  Ref<host::IItem> element =
      kernel->FindElement(arrayObject->AsItem()->AsArray(), Variant::i2(index));
  Ref<host::IItem> found;
  if (!element) {
    reportReferenceError(componentModel, position, text::kEvaluatesToNothing);
  } else {
    found = kernel->FindMember(element->AsCollection(), Variant::string(std::string(member)));
  }
  if (!found) {
    reportReferenceError(componentModel, position, text::kEvaluatesToNothing);
    return nullptr;
  }
  Ref<host::IItemRef> ref = found->ItemRef();
  if (!kindAllowed(ref->Kind(), use)) {
    reportReferenceError(componentModel, position, wrongKindText(use));
    return nullptr;
  }
  return ref;
}

Ref<host::IItemRef> resolveIndexedElement(const Ref<host::IKernel>& kernel,
                                          const Ref<host::IComponentModel>& componentModel,
                                          std::string_view array, std::string_view indexVariable,
                                          const SourcePosition& position) {
  Ref<host::IItem> arrayItem = kernel->FindArray(makeRef(array, ItemKind::Array))->AsItem();
  const Variant index = readValue(kernel, indexVariable);
  Ref<host::IItem> element = kernel->FindElement(arrayItem->AsArray(), index);
  if (!element) {
    reportReferenceError(componentModel, position, text::kEvaluatesToNothing);
    return nullptr;
  }
  return element->ItemRef();
}

Ref<host::IItemRef> resolveCollectionMember(const Ref<host::IKernel>& kernel,
                                            std::string_view collection, std::string_view member) {
  Ref<host::ICollection> collectionObject =
      kernel->FindCollection(makeRef(collection, ItemKind::Collection));
  return kernel
      ->FindMember(collectionObject->AsItem()->AsCollection(), Variant::string(std::string(member)))
      ->ItemRef();
}

std::string resolveMemberVariableName(const Ref<host::IKernel>& kernel,
                                      const Ref<host::IComponentModel>& componentModel,
                                      std::string_view array, std::int16_t index,
                                      std::string_view member,
                                      const SourcePosition& elementPosition,
                                      const SourcePosition& memberPosition) {
  Ref<host::IArray> arrayObject = kernel->FindArray(makeRef(array, ItemKind::Array));
  Ref<host::ICollection> collection;
  if (arrayObject) {
    Ref<host::IItem> element = kernel->FindElement(arrayObject, Variant::i2(index));
    if (element) {
      if (element->ItemRef()->Kind() == code(ItemKind::Collection))
        collection = element->AsCollection();
      else
        reportReferenceError(componentModel, elementPosition, text::kMustBeCollection);
    }
  }
  if (!collection) return std::string(kNothingName);
  Ref<host::IItem> found = kernel->FindMember(collection, Variant::string(std::string(member)));
  if (!found) {
    reportReferenceError(componentModel, memberPosition, text::kEvaluatesToNothing);
    return std::string(kNothingName);
  }
  Ref<host::IItemRef> ref = found->ItemRef();
  if (ref->Kind() != code(ItemKind::Variable)) {
    reportReferenceError(componentModel, memberPosition, text::kMustBeVariableInMethod);
    return std::string(kNothingName);
  }
  return ref->Name();
}

}  // namespace model
