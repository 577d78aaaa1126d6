#include "app/compute.h"

#include <algorithm>

#include "refhost/objects.h"
#include "refhost/session.h"

namespace ddhost {

using host::ItemKind;
using host::Ref;

namespace {

void runCompute(refhost::Session& session, const Ref<host::IItem>& item, ItemKind kind,
                ComputeOutcome& outcome) {
  const Ref<host::IDDDataModel>& driver = session.driver();
  const Ref<host::IKernel>& kernel = session.kernel();
  const Ref<host::IComponentModel>& model = session.componentModel();
  const std::string name = item->ItemRef()->Name();
  switch (kind) {
    case ItemKind::Variable: {
      Ref<host::IVariable> obj = item.query<host::IVariable>();
      driver->ComputeVarAttrs(kernel, model, name, obj);
      driver->ComputeVarValidity(kernel, model, name, obj);
      break;
    }
    case ItemKind::Command: {
      Ref<host::ICommand> obj = item.query<host::ICommand>();
      driver->ComputeCmdAttrs(kernel, model, name, obj);
      break;
    }
    case ItemKind::Menu: {
      Ref<host::IMenu> obj = item.query<host::IMenu>();
      driver->ComputeMenuAttrs(kernel, model, name, obj);
      break;
    }
    case ItemKind::Method: {
      Ref<host::IMethod> obj = item.query<host::IMethod>();
      driver->ComputeMethodAttrs(kernel, model, name, obj);
      outcome.methodValid = driver->ComputeMethodValidity(kernel, model, name, obj) != 0;
      break;
    }
    case ItemKind::RefreshRelation: {
      Ref<host::IRefreshRelation> obj = item.query<host::IRefreshRelation>();
      driver->ComputeRefreshSpecifier(kernel, model, name, obj);
      break;
    }
    case ItemKind::UnitRelation: {
      Ref<host::IUnitRelation> obj = item.query<host::IUnitRelation>();
      driver->ComputeUnitSpecifier(kernel, model, name, obj);
      break;
    }
    case ItemKind::Array: {
      Ref<host::IArray> obj = item.query<host::IArray>();
      driver->ComputeArrayAttrs(kernel, model, name, obj);
      break;
    }
    case ItemKind::Collection: {
      Ref<host::ICollection> obj = item.query<host::ICollection>();
      driver->ComputeCollectionAttrs(kernel, model, name, obj);
      break;
    }
    case ItemKind::EditDisplay: {
      Ref<platform::Unknown> obj = item;
      driver->ComputeEditDisplayAttrs(kernel, model, name, obj);
      break;
    }
  }
}

}  // namespace

ComputeOutcome computeItem(refhost::Session& session, const Ref<host::IItem>& item) {
  ComputeOutcome outcome;
  const std::size_t errorsBefore = session.errors().size();
  try {
    auto [name, kind] = refhost::refState(item->ItemRef());
    session.clearAttributes(name, static_cast<ItemKind>(kind));
    runCompute(session, item, static_cast<ItemKind>(kind), outcome);
  } catch (const std::exception& e) {
    outcome.failure = e.what();
  }
  std::vector<std::string> errors = session.errors();
  outcome.errors.assign(errors.begin() + static_cast<std::ptrdiff_t>(errorsBefore), errors.end());
  return outcome;
}

std::vector<Ref<host::IItem>> registeredItems(refhost::Session& session,
                                              std::initializer_list<ItemKind> kinds) {
  std::vector<Ref<host::IItem>> items;
  Ref<host::IItemCollection> all = session.componentModel()->Items();
  for (std::int32_t i = 0; i < all->Count(); ++i) {
    Ref<host::IItem> item = all->ItemAt(i);
    auto kind = static_cast<ItemKind>(item->ItemRef()->Kind());
    if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) items.push_back(item);
  }
  return items;
}

}  // namespace ddhost
