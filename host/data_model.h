#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/fwd.h"
#include "platform/collection.h"

namespace platform {
class Picture;
}

namespace host {

// The device description, implemented by the driver's DDDataModel. Operations in slot order.
class IDDDataModel : public virtual Unknown {
 public:
  static constexpr Guid iid{
      0xA2BFC9E3, 0x753C, 0x4753, {0x97, 0x83, 0x14, 0x1C, 0xAB, 0x74, 0x46, 0x11}};

  virtual Ref<platform::Collection> GetCompilerAttrs() = 0;
  virtual void InitVariables(const Ref<IComponentModel>& componentModel,
                             const Ref<IItemRefTable>& commandList,
                             const Ref<IItemRefTable>& relationList) = 0;
  virtual void InitCommands(const Ref<IComponentModel>& componentModel,
                            const Ref<IItemRefTable>& commandList,
                            const Ref<IItemRefTable>& relationList) = 0;
  virtual void InitCollections(const Ref<IComponentModel>& componentModel,
                               const Ref<IItemRefTable>& commandList,
                               const Ref<IItemRefTable>& relationList) = 0;
  virtual void InitMenus(const Ref<IComponentModel>& componentModel,
                         const Ref<IItemRefTable>& commandList,
                         const Ref<IItemRefTable>& relationList) = 0;
  virtual void InitEditDisplays(const Ref<IComponentModel>& componentModel,
                                const Ref<IItemRefTable>& commandList,
                                const Ref<IItemRefTable>& relationList) = 0;
  virtual void InitMethods(const Ref<IComponentModel>& componentModel,
                           const Ref<IItemRefTable>& commandList,
                           const Ref<IItemRefTable>& relationList) = 0;
  virtual void InitRelations(const Ref<IComponentModel>& componentModel,
                             const Ref<IItemRefTable>& commandList,
                             const Ref<IItemRefTable>& relationList) = 0;
  virtual void InitArrays(const Ref<IComponentModel>& componentModel,
                          const Ref<IItemRefTable>& commandList,
                          const Ref<IItemRefTable>& relationList) = 0;
  virtual Ref<IArray> ComputeArrayAttrs(const Ref<IKernel>& kernel,
                                        const Ref<IComponentModel>& componentModel,
                                        std::string_view name, Ref<IArray>& obj) = 0;
  virtual Ref<ICommand> ComputeCmdAttrs(const Ref<IKernel>& kernel,
                                        const Ref<IComponentModel>& componentModel,
                                        std::string_view name, Ref<ICommand>& obj) = 0;
  virtual Ref<ICollection> ComputeCollectionAttrs(const Ref<IKernel>& kernel,
                                                  const Ref<IComponentModel>& componentModel,
                                                  std::string_view name, Ref<ICollection>& obj) = 0;
  // No edit displays exist: any object comes back unchanged.
  virtual Ref<Unknown> ComputeEditDisplayAttrs(const Ref<IKernel>& kernel,
                                               const Ref<IComponentModel>& componentModel,
                                               std::string_view name, Ref<Unknown>& obj) = 0;
  virtual Ref<IMenu> ComputeMenuAttrs(const Ref<IKernel>& kernel,
                                      const Ref<IComponentModel>& componentModel,
                                      std::string_view name, Ref<IMenu>& obj) = 0;
  virtual Ref<IMethod> ComputeMethodAttrs(const Ref<IKernel>& kernel,
                                          const Ref<IComponentModel>& componentModel,
                                          std::string_view name, Ref<IMethod>& obj) = 0;
  virtual Ref<IRefreshRelation> ComputeRefreshSpecifier(const Ref<IKernel>& kernel,
                                                        const Ref<IComponentModel>& componentModel,
                                                        std::string_view name,
                                                        Ref<IRefreshRelation>& obj) = 0;
  virtual Ref<IUnitRelation> ComputeUnitSpecifier(const Ref<IKernel>& kernel,
                                                  const Ref<IComponentModel>& componentModel,
                                                  std::string_view name,
                                                  Ref<IUnitRelation>& obj) = 0;
  virtual Ref<IVariable> ComputeVarAttrs(const Ref<IKernel>& kernel,
                                         const Ref<IComponentModel>& componentModel,
                                         std::string_view name, Ref<IVariable>& obj) = 0;
  // No write-as-one relations exist: any object comes back unchanged.
  virtual Ref<Unknown> ComputeWriteAsOneSpecifier(const Ref<IKernel>& kernel,
                                                  const Ref<IComponentModel>& componentModel,
                                                  std::string_view name, Ref<Unknown>& obj) = 0;
  virtual void ExecuteMethodBody(const Ref<IKernel>& kernel,
                                 const Ref<IComponentModel>& componentModel, std::string_view name,
                                 Ref<IMethod>& obj, VariantBool& inAbort) = 0;
  virtual VariantBool ComputeMethodValidity(const Ref<IKernel>& kernel,
                                            const Ref<IComponentModel>& componentModel,
                                            std::string_view name, Ref<IMethod>& obj) = 0;
  virtual Ref<IVariable> ComputeVarType(const Ref<IKernel>& kernel,
                                        const Ref<IComponentModel>& componentModel,
                                        std::string_view name, Ref<IVariable>& obj) = 0;
  virtual VariantBool ComputeVarValidity(const Ref<IKernel>& kernel,
                                         const Ref<IComponentModel>& componentModel,
                                         std::string_view name, Ref<IVariable>& obj) = 0;
};

// Identity of the device and of the driver, implemented by the driver's KernelInformation.
class IKernelInformation : public virtual Unknown {
 public:
  static constexpr Guid iid{
      0x4D50156D, 0x83C6, 0x443F, {0x9E, 0x64, 0xEA, 0x9E, 0x2C, 0xF0, 0xCB, 0x36}};

  virtual Ref<platform::Picture> ManufacturerIcon() = 0;
  virtual std::string ManufacturerName() = 0;
  virtual Ref<platform::Picture> DeviceIcon() = 0;
  virtual std::string DeviceName() = 0;
  virtual std::string DeviceDescription() = 0;
  virtual std::string ExternalHelpFile() = 0;
  virtual std::string StdMenuEntry(std::int32_t menuId) = 0;
  virtual std::string ExtMenuEntry(std::int32_t index) = 0;
  virtual void GetExtMenuDescription(std::int32_t index, std::int32_t& applicationId,
                                     std::string& name, std::string& description) = 0;
  virtual std::string ServerPath() = 0;
  virtual std::string ServerName() = 0;
  virtual std::string GetLocalVersion() = 0;
};

}  // namespace host
