#include "relations/arrays.h"

#include "model/item_ref.h"
#include "relations/catalogue.h"

namespace relations {
namespace {

using host::ItemKind;
using host::Ref;

void fill(const Array& array, const Ref<host::IArray>& obj) {
  if (!array.help.empty()) obj->SetHelp(array.help);
  obj->SetElements(host::create<host::IArrayElementList>());
  auto add = [&](std::int32_t index, std::string_view item, ItemKind kind,
                 std::string_view description, std::string_view help) {
    Ref<host::IArrayElement> element = host::create<host::IArrayElement>();
    element->SetIndex(index);
    element->SetRef(model::makeRef(item, kind));
    element->SetDescription(description);
    element->SetHelp(help);
    obj->Elements()->Add(element, 0, 0);
  };
  for (const Element& entry : array.elements)
    add(entry.index, entry.variable, ItemKind::Variable, {}, {});
  for (const CollectionElement& entry : array.collections)
    add(entry.index, entry.collection, ItemKind::Collection, entry.description, entry.help);
}

}  // namespace

std::span<const std::string_view> arrayNames() {
  return kArrayNames;
}

bool computeArray(const model::Context&, std::string_view name, const Ref<host::IArray>& obj) {
  const Array* array = model::findByName(kArrays, kArrayNameIndex, name);
  if (!array) return false;
  fill(*array, obj);
  return true;
}

}  // namespace relations
