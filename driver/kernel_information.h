#pragma once

#include "host/data_model.h"

namespace driver {

using host::Ref;

// The class's own default interface: hidden, dual, no members.
class _KernelInformation : public virtual platform::Unknown {
 public:
  static constexpr platform::Guid iid{
      0xA43B424C, 0xD43A, 0x4A34, {0x8D, 0x08, 0x5F, 0xED, 0xFB, 0x20, 0xE0, 0x29}};
};

inline constexpr platform::Guid kKernelInformationClsid{
    0xEAC7AE6C, 0xE0A1, 0x4BC9, {0xB5, 0x08, 0x52, 0xBF, 0x3D, 0xCE, 0x3D, 0xD9}};

// Resource ids of the two icons.
inline constexpr std::uint32_t kManufacturerIconId = 100;
inline constexpr std::uint32_t kDeviceIconId = 101;

// Identity of the device and of the driver, and the DD menus behind the host's standard menu
// commands. Every answer is a constant of the build except the module's directory and the icons,
// which are read from the module file on every call. No state.
class KernelInformation : public platform::Object<_KernelInformation, host::IKernelInformation> {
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
