#include "driver/dd_data_model.h"

#include "commands/catalogue.h"
#include "driver/registration.h"
#include "menus/catalogue.h"
#include "methods/catalogue.h"
#include "relations/catalogue.h"
#include "variables/catalogue.h"

namespace driver {

using host::ItemKind;

Ref<platform::Collection> DDDataModel::GetCompilerAttrs() {
  return platform::Collection::create();
}

void DDDataModel::InitVariables(const Ref<host::IComponentModel>& componentModel,
                                const Ref<host::IItemRefTable>&, const Ref<host::IItemRefTable>&) {
  registerItems<host::IVariable>(variables::names(), ItemKind::Variable, componentModel);
}

void DDDataModel::InitCommands(const Ref<host::IComponentModel>& componentModel,
                               const Ref<host::IItemRefTable>& commandList,
                               const Ref<host::IItemRefTable>&) {
  registerItems<host::ICommand>(commands::names(), ItemKind::Command, componentModel, &commandList);
}

void DDDataModel::InitCollections(const Ref<host::IComponentModel>& componentModel,
                                  const Ref<host::IItemRefTable>&,
                                  const Ref<host::IItemRefTable>&) {
  registerItems<host::ICollection>(relations::collectionNames(), ItemKind::Collection,
                                   componentModel);
}

void DDDataModel::InitMenus(const Ref<host::IComponentModel>& componentModel,
                            const Ref<host::IItemRefTable>&, const Ref<host::IItemRefTable>&) {
  registerItems<host::IMenu>(menus::names(), ItemKind::Menu, componentModel);
}

// The description has no edit displays.
void DDDataModel::InitEditDisplays(const Ref<host::IComponentModel>&,
                                   const Ref<host::IItemRefTable>&,
                                   const Ref<host::IItemRefTable>&) {}

void DDDataModel::InitMethods(const Ref<host::IComponentModel>& componentModel,
                              const Ref<host::IItemRefTable>&, const Ref<host::IItemRefTable>&) {
  registerItems<host::IMethod>(methods::names(), ItemKind::Method, componentModel);
}

void DDDataModel::InitRelations(const Ref<host::IComponentModel>& componentModel,
                                const Ref<host::IItemRefTable>&,
                                const Ref<host::IItemRefTable>& relationList) {
  for (const relations::RelationName& relation : relations::relationNames()) {
    if (relation.kind == ItemKind::RefreshRelation)
      registerItem<host::IRefreshRelation>(relation.name, relation.kind, componentModel,
                                           &relationList);
    else
      registerItem<host::IUnitRelation>(relation.name, relation.kind, componentModel,
                                        &relationList);
  }
}

void DDDataModel::InitArrays(const Ref<host::IComponentModel>& componentModel,
                             const Ref<host::IItemRefTable>&, const Ref<host::IItemRefTable>&) {
  registerItems<host::IArray>(relations::arrayNames(), ItemKind::Array, componentModel);
}

Ref<host::IArray> DDDataModel::ComputeArrayAttrs(const Ref<host::IKernel>& kernel,
                                                 const Ref<host::IComponentModel>& componentModel,
                                                 std::string_view name, Ref<host::IArray>& obj) {
  relations::computeArray({kernel, componentModel}, name, obj);
  return obj;
}

Ref<host::ICommand> DDDataModel::ComputeCmdAttrs(const Ref<host::IKernel>& kernel,
                                                 const Ref<host::IComponentModel>& componentModel,
                                                 std::string_view name, Ref<host::ICommand>& obj) {
  commands::computeAttributes({kernel, componentModel}, name, obj);
  return obj;
}

Ref<host::ICollection> DDDataModel::ComputeCollectionAttrs(
    const Ref<host::IKernel>& kernel, const Ref<host::IComponentModel>& componentModel,
    std::string_view name, Ref<host::ICollection>& obj) {
  relations::computeCollection({kernel, componentModel}, name, obj);
  return obj;
}

Ref<platform::Unknown> DDDataModel::ComputeEditDisplayAttrs(const Ref<host::IKernel>&,
                                                            const Ref<host::IComponentModel>&,
                                                            std::string_view,
                                                            Ref<platform::Unknown>& obj) {
  return obj;
}

Ref<host::IMenu> DDDataModel::ComputeMenuAttrs(const Ref<host::IKernel>& kernel,
                                               const Ref<host::IComponentModel>& componentModel,
                                               std::string_view name, Ref<host::IMenu>& obj) {
  menus::computeAttributes({kernel, componentModel}, name, obj);
  return obj;
}

Ref<host::IMethod> DDDataModel::ComputeMethodAttrs(const Ref<host::IKernel>& kernel,
                                                   const Ref<host::IComponentModel>& componentModel,
                                                   std::string_view name, Ref<host::IMethod>& obj) {
  methods::computeAttributes({kernel, componentModel}, name, obj);
  return obj;
}

Ref<host::IRefreshRelation> DDDataModel::ComputeRefreshSpecifier(
    const Ref<host::IKernel>& kernel, const Ref<host::IComponentModel>& componentModel,
    std::string_view name, Ref<host::IRefreshRelation>& obj) {
  relations::computeRefresh({kernel, componentModel}, name, obj);
  return obj;
}

Ref<host::IUnitRelation> DDDataModel::ComputeUnitSpecifier(
    const Ref<host::IKernel>& kernel, const Ref<host::IComponentModel>& componentModel,
    std::string_view name, Ref<host::IUnitRelation>& obj) {
  relations::computeUnit({kernel, componentModel}, name, obj);
  return obj;
}

Ref<host::IVariable> DDDataModel::ComputeVarAttrs(const Ref<host::IKernel>& kernel,
                                                  const Ref<host::IComponentModel>& componentModel,
                                                  std::string_view name,
                                                  Ref<host::IVariable>& obj) {
  variables::computeAttributes({kernel, componentModel}, name, obj);
  return obj;
}

Ref<platform::Unknown> DDDataModel::ComputeWriteAsOneSpecifier(const Ref<host::IKernel>&,
                                                               const Ref<host::IComponentModel>&,
                                                               std::string_view,
                                                               Ref<platform::Unknown>& obj) {
  return obj;
}

void DDDataModel::ExecuteMethodBody(const Ref<host::IKernel>& kernel,
                                    const Ref<host::IComponentModel>& componentModel,
                                    std::string_view name, Ref<host::IMethod>& obj,
                                    platform::VariantBool& inAbort) {
  methods::executeBody({kernel, componentModel}, name, obj, inAbort);
}

platform::VariantBool DDDataModel::ComputeMethodValidity(
    const Ref<host::IKernel>& kernel, const Ref<host::IComponentModel>& componentModel,
    std::string_view name, Ref<host::IMethod>& obj) {
  methods::computeValidity({kernel, componentModel}, name, obj);
  return obj->Validity();
}

// The whole attribute procedure runs, not only its type part.
Ref<host::IVariable> DDDataModel::ComputeVarType(const Ref<host::IKernel>& kernel,
                                                 const Ref<host::IComponentModel>& componentModel,
                                                 std::string_view name, Ref<host::IVariable>& obj) {
  return ComputeVarAttrs(kernel, componentModel, name, obj);
}

platform::VariantBool DDDataModel::ComputeVarValidity(
    const Ref<host::IKernel>& kernel, const Ref<host::IComponentModel>& componentModel,
    std::string_view name, Ref<host::IVariable>& obj) {
  variables::computeValidity({kernel, componentModel}, name, obj);
  return obj->Valid();
}

}  // namespace driver
