#pragma once

#include <span>
#include <string_view>

#include "host/classes.h"
#include "model/item_ref.h"

namespace driver {

using host::Ref;

// The registration step for one item: a new host object of the kind and a new reference
// (name, kind); the reference goes into `list` (with 0, 0) when one is given, becomes the
// object's own reference, and the object's generic view, taken first, joins the component
// model's items.
template <class T>
void registerItem(std::string_view name, host::ItemKind kind,
                  const Ref<host::IComponentModel>& componentModel,
                  const Ref<host::IItemRefTable>* list = nullptr) {
  Ref<T> object = host::create<T>();
  Ref<host::IItemRef> ref = model::makeRef(name, kind);
  if (list) (*list)->Add(ref, 0, 0);
  object->SetItemRef(ref);
  Ref<host::IItem> item = object->AsItem();
  componentModel->Items()->Add(item);
}

template <class T>
void registerItems(std::span<const std::string_view> names, host::ItemKind kind,
                   const Ref<host::IComponentModel>& componentModel,
                   const Ref<host::IItemRefTable>* list = nullptr) {
  for (std::string_view name : names) registerItem<T>(name, kind, componentModel, list);
}

}  // namespace driver
