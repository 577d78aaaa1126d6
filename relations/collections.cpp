#include "relations/collections.h"

#include "model/item_ref.h"
#include "relations/catalogue.h"

namespace relations {
namespace {

using host::ItemKind;
using host::Ref;

void fill(const Collection& collection, const Ref<host::ICollection>& obj) {
  if (!collection.label.empty()) obj->SetLabel(collection.label);
  obj->SetMembers(host::create<host::ICollectionMemberList>());
  for (const Member& entry : collection.members) {
    Ref<host::ICollectionMember> member = host::create<host::ICollectionMember>();
    member->SetName(entry.name);
    member->SetRef(model::makeRef(entry.variable, ItemKind::Variable));
    member->SetDescription(entry.description);
    member->SetHelp(entry.help);
    obj->Members()->Add(member);
  }
}

}  // namespace

std::span<const std::string_view> collectionNames() {
  return kCollectionNames;
}

bool computeCollection(const model::Context&, std::string_view name,
                       const Ref<host::ICollection>& obj) {
  const Collection* collection = model::findByName(kCollections, kCollectionNameIndex, name);
  if (!collection) return false;
  fill(*collection, obj);
  return true;
}

}  // namespace relations
