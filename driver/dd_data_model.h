#pragma once

#include "host/data_model.h"

namespace driver {

using host::Ref;

// The class's own default interface: hidden, dual, no members.
class _DDDataModel : public virtual platform::Unknown {
 public:
  static constexpr platform::Guid iid{
      0xB0066D37, 0x33EA, 0x4564, {0xA3, 0x61, 0xE0, 0x36, 0xB7, 0x60, 0xED, 0xA9}};
};

inline constexpr platform::Guid kDDDataModelClsid{
    0x9BD61902, 0x8CC9, 0x4163, {0xB7, 0xCB, 0x38, 0xF1, 0x71, 0xAD, 0xD8, 0x84}};

// The device description: forwards every operation to the dispatcher of its item kind. Holds no
// data; every call works only on its arguments. Not final: the module's class object hands out
// a variant that counts as a live object of the module.
class DDDataModel : public platform::Object<_DDDataModel, host::IDDDataModel> {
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
                                      const std::string& name, Ref<host::IArray>& obj) override;
  Ref<host::ICommand> ComputeCmdAttrs(const Ref<host::IKernel>& kernel,
                                      const Ref<host::IComponentModel>& componentModel,
                                      const std::string& name, Ref<host::ICommand>& obj) override;
  Ref<host::ICollection> ComputeCollectionAttrs(const Ref<host::IKernel>& kernel,
                                                const Ref<host::IComponentModel>& componentModel,
                                                const std::string& name,
                                                Ref<host::ICollection>& obj) override;
  Ref<platform::Unknown> ComputeEditDisplayAttrs(const Ref<host::IKernel>& kernel,
                                                 const Ref<host::IComponentModel>& componentModel,
                                                 const std::string& name,
                                                 Ref<platform::Unknown>& obj) override;
  Ref<host::IMenu> ComputeMenuAttrs(const Ref<host::IKernel>& kernel,
                                    const Ref<host::IComponentModel>& componentModel,
                                    const std::string& name, Ref<host::IMenu>& obj) override;
  Ref<host::IMethod> ComputeMethodAttrs(const Ref<host::IKernel>& kernel,
                                        const Ref<host::IComponentModel>& componentModel,
                                        const std::string& name, Ref<host::IMethod>& obj) override;
  Ref<host::IRefreshRelation> ComputeRefreshSpecifier(
      const Ref<host::IKernel>& kernel, const Ref<host::IComponentModel>& componentModel,
      const std::string& name, Ref<host::IRefreshRelation>& obj) override;
  Ref<host::IUnitRelation> ComputeUnitSpecifier(const Ref<host::IKernel>& kernel,
                                                const Ref<host::IComponentModel>& componentModel,
                                                const std::string& name,
                                                Ref<host::IUnitRelation>& obj) override;
  Ref<host::IVariable> ComputeVarAttrs(const Ref<host::IKernel>& kernel,
                                       const Ref<host::IComponentModel>& componentModel,
                                       const std::string& name, Ref<host::IVariable>& obj) override;
  Ref<platform::Unknown> ComputeWriteAsOneSpecifier(
      const Ref<host::IKernel>& kernel, const Ref<host::IComponentModel>& componentModel,
      const std::string& name, Ref<platform::Unknown>& obj) override;
  void ExecuteMethodBody(const Ref<host::IKernel>& kernel,
                         const Ref<host::IComponentModel>& componentModel, const std::string& name,
                         Ref<host::IMethod>& obj, platform::VariantBool& inAbort) override;
  platform::VariantBool ComputeMethodValidity(const Ref<host::IKernel>& kernel,
                                              const Ref<host::IComponentModel>& componentModel,
                                              const std::string& name,
                                              Ref<host::IMethod>& obj) override;
  Ref<host::IVariable> ComputeVarType(const Ref<host::IKernel>& kernel,
                                      const Ref<host::IComponentModel>& componentModel,
                                      const std::string& name, Ref<host::IVariable>& obj) override;
  platform::VariantBool ComputeVarValidity(const Ref<host::IKernel>& kernel,
                                           const Ref<host::IComponentModel>& componentModel,
                                           const std::string& name,
                                           Ref<host::IVariable>& obj) override;
};

}  // namespace driver
