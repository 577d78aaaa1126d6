#pragma once

#include "host/data_model.h"
#include "resources/module_identity.h"

namespace driver {

using host::Ref;

// The class's own default interface ("_KernelInformation"): hidden, dual, no members.
class KernelInformationDefault : public virtual platform::Unknown {
 public:
  static constexpr platform::Guid iid = resources::kKernelInformationDefaultIid;
};

// Identity of the device and of the driver, and the DD menus behind the host's standard menu
// commands. Every answer is a constant of the build except the module's directory and the icons,
// which are read from the module file on every call. No state.
class KernelInformation
    : public platform::Object<KernelInformationDefault, host::IKernelInformation> {
 public:
  Ref<platform::Picture> ManufacturerIcon() override;
  std::string ManufacturerName() override;
  Ref<platform::Picture> DeviceIcon() override;
  std::string DeviceName() override;
  std::string DeviceDescription() override;
  std::string ExternalHelpFile() override;
  std::string StdMenuEntry(std::int32_t menuId) override;
  std::string ExtMenuEntry(std::int32_t index) override;
  void GetExtMenuDescription(std::int32_t index, std::int32_t& applicationId, std::string& name,
                             std::string& description) override;
  std::string ServerPath() override;
  std::string ServerName() override;
  std::string GetLocalVersion() override;
};

}  // namespace driver
