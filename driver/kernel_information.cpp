#include "driver/kernel_information.h"

#include <filesystem>

#include "platform/inproc_server.h"
#include "platform/picture.h"

namespace driver {
namespace {

// Any constant of this file: its address tells the dynamic loader which module file we are in.
constexpr char kModuleAnchor = 0;

std::string moduleFile() {
  return platform::modulePathOf(&kModuleAnchor);
}

}  // namespace

Ref<platform::Picture> KernelInformation::ManufacturerIcon() {
  return platform::Picture::loadIcon(moduleFile(), resources::kManufacturerIconId);
}

std::string KernelInformation::ManufacturerName() {
  return "Veltmark";
}

Ref<platform::Picture> KernelInformation::DeviceIcon() {
  return platform::Picture::loadIcon(moduleFile(), resources::kDeviceIconId);
}

std::string KernelInformation::DeviceName() {
  return "Quorvane M Turbidity / ZTR 2x3 / V2.40";
}

std::string KernelInformation::DeviceDescription() {
  return "Electrochemical Analyser (Turbidity)";
}

std::string KernelInformation::ExternalHelpFile() {
  return "";
}

std::string KernelInformation::StdMenuEntry(std::int32_t menuId) {
  switch (menuId) {
    case 1:
      return "UPLOAD_MENU_DTM";
    case 2:
      return "menu_Print_Offline";
    case 3:
      return "menu_Print_Online";
    case 4:
    case 5:
      return "__TARN__process_variables";
    case 6:
      return "__TARN__status_display";
    case 7:
    case 8:
    case 9:
    case 10:
      return "";
    case 11:
      return "menu_Simulation";
    case 12:
      return "__TARN__connection_menu";
    default:
      return {};
  }
}

std::string KernelInformation::ExtMenuEntry(std::int32_t) {
  return {};
}

void KernelInformation::GetExtMenuDescription(std::int32_t, std::int32_t&, std::string&,
                                              std::string&) {}

std::string KernelInformation::ServerPath() {
  return std::filesystem::path(moduleFile()).parent_path().string();
}

std::string KernelInformation::ServerName() {
  return "TARNQLX_D11950204.dll";
}

std::string KernelInformation::GetLocalVersion() {
  return " 1.4.188.39";
}

}  // namespace driver
