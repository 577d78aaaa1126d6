#pragma once

#include "host/data_model.h"
#include "resources/module_identity.h"

namespace driver {

using host::Ref;

// The class's own default interface ("_DDDataModel"): hidden, dual, no members.
class DDDataModelDefault : public virtual platform::Unknown {
 public:
  static constexpr platform::Guid iid = resources::kDDDataModelDefaultIid;
};

// The device description: forwards every operation to the dispatcher of its item kind. Holds no
// data; every call works only on its arguments. Not final: the module's class object hands out
// a variant that counts as a live object of the module.
class DDDataModel : public platform::Object<DDDataModelDefault, host::IDDDataModel> {
 public:
  Ref<platform::Collection> GetCompilerAttrs() override;

  void InitVariables(const Ref<host::IComponentModel>& componentModel,
                     const Ref<host::IItemRefTable>& commandList,
                     const Ref<host::IItemRefTable>& relationList) override;
  void InitCommands(const Ref<host::IComponentModel>& componentModel,
                    const Ref<host::IItemRefTable>& commandList,
                    const Ref<host::IItemRefTable>& relationList) override;
  void InitCollections(const Ref<host::IComponentModel>& componentModel,
                       const Ref<host::IItemRefTable>& commandList,
                       const Ref<host::IItemRefTable>& relationList) override;
  void InitMenus(const Ref<host::IComponentModel>& componentModel,
                 const Ref<host::IItemRefTable>& commandList,
                 const Ref<host::IItemRefTable>& relationList) override;
  void InitEditDisplays(const Ref<host::IComponentModel>& componentModel,
                        const Ref<host::IItemRefTable>& commandList,
                        const Ref<host::IItemRefTable>& relationList) override;
  void InitMethods(const Ref<host::IComponentModel>& componentModel,
                   const Ref<host::IItemRefTable>& commandList,
                   const Ref<host::IItemRefTable>& relationList) override;
  void InitRelations(const Ref<host::IComponentModel>& componentModel,
                     const Ref<host::IItemRefTable>& commandList,
                     const Ref<host::IItemRefTable>& relationList) override;
  void InitArrays(const Ref<host::IComponentModel>& componentModel,
                  const Ref<host::IItemRefTable>& commandList,
                  const Ref<host::IItemRefTable>& relationList) override;

  Ref<host::IArray> ComputeArrayAttrs(const Ref<host::IKernel>& kernel,
                                      const Ref<host::IComponentModel>& componentModel,
                                      std::string_view name, Ref<host::IArray>& obj) override;
  Ref<host::ICommand> ComputeCmdAttrs(const Ref<host::IKernel>& kernel,
                                      const Ref<host::IComponentModel>& componentModel,
                                      std::string_view name, Ref<host::ICommand>& obj) override;
  Ref<host::ICollection> ComputeCollectionAttrs(const Ref<host::IKernel>& kernel,
                                                const Ref<host::IComponentModel>& componentModel,
                                                std::string_view name,
                                                Ref<host::ICollection>& obj) override;
  Ref<platform::Unknown> ComputeEditDisplayAttrs(const Ref<host::IKernel>& kernel,
                                                 const Ref<host::IComponentModel>& componentModel,
                                                 std::string_view name,
                                                 Ref<platform::Unknown>& obj) override;
  Ref<host::IMenu> ComputeMenuAttrs(const Ref<host::IKernel>& kernel,
                                    const Ref<host::IComponentModel>& componentModel,
                                    std::string_view name, Ref<host::IMenu>& obj) override;
  Ref<host::IMethod> ComputeMethodAttrs(const Ref<host::IKernel>& kernel,
                                        const Ref<host::IComponentModel>& componentModel,
                                        std::string_view name, Ref<host::IMethod>& obj) override;
  Ref<host::IRefreshRelation> ComputeRefreshSpecifier(
      const Ref<host::IKernel>& kernel, const Ref<host::IComponentModel>& componentModel,
      std::string_view name, Ref<host::IRefreshRelation>& obj) override;
  Ref<host::IUnitRelation> ComputeUnitSpecifier(const Ref<host::IKernel>& kernel,
                                                const Ref<host::IComponentModel>& componentModel,
                                                std::string_view name,
                                                Ref<host::IUnitRelation>& obj) override;
  Ref<host::IVariable> ComputeVarAttrs(const Ref<host::IKernel>& kernel,
                                       const Ref<host::IComponentModel>& componentModel,
                                       std::string_view name, Ref<host::IVariable>& obj) override;
  Ref<platform::Unknown> ComputeWriteAsOneSpecifier(
      const Ref<host::IKernel>& kernel, const Ref<host::IComponentModel>& componentModel,
      std::string_view name, Ref<platform::Unknown>& obj) override;
  void ExecuteMethodBody(const Ref<host::IKernel>& kernel,
                         const Ref<host::IComponentModel>& componentModel, std::string_view name,
                         Ref<host::IMethod>& obj, platform::VariantBool& inAbort) override;
  platform::VariantBool ComputeMethodValidity(const Ref<host::IKernel>& kernel,
                                              const Ref<host::IComponentModel>& componentModel,
                                              std::string_view name,
                                              Ref<host::IMethod>& obj) override;
  Ref<host::IVariable> ComputeVarType(const Ref<host::IKernel>& kernel,
                                      const Ref<host::IComponentModel>& componentModel,
                                      std::string_view name, Ref<host::IVariable>& obj) override;
  platform::VariantBool ComputeVarValidity(const Ref<host::IKernel>& kernel,
                                           const Ref<host::IComponentModel>& componentModel,
                                           std::string_view name,
                                           Ref<host::IVariable>& obj) override;
};

}  // namespace driver
