#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "host/data_model.h"
#include "platform/guid.h"

// Who the module is to hosts: its type library and the classes it serves. Shared by the
// resource generator (type library, identifier resources) and by self-registration.
namespace resources {

using platform::Guid;

inline constexpr std::string_view kLibraryName = "TARNQLX_D11950204";
// The module file as the build makes it.
inline constexpr std::string_view kModuleFileName = "TARNQLX_D11950204.so";
inline constexpr Guid kLibraryId{
    0x0EC89667, 0x9DA0, 0x4388, {0x9B, 0x25, 0x69, 0x8D, 0xCD, 0x87, 0x8E, 0x7A}};
inline constexpr std::uint16_t kLibraryMajorVersion = 1;
inline constexpr std::uint16_t kLibraryMinorVersion = 0;
inline constexpr std::uint32_t kLibraryLocale = 0x0409;

// The host's component library, whose interfaces the classes implement.
inline constexpr std::string_view kHostLibraryName = "TarnHartComps";
inline constexpr Guid kHostLibraryId{
    0x5E86A626, 0x92F9, 0x11D4, {0x80, 0xF3, 0x00, 0xE0, 0x29, 0x12, 0x21, 0xF9}};
// The standard automation library, imported alongside it.
inline constexpr std::string_view kAutomationLibraryName = "stdole";
inline constexpr Guid kAutomationLibraryId{
    0x00020430, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline constexpr std::string_view kThreadingModel = "Apartment";

// The classes the module serves, and the own default interface of each: hidden, dual, without
// members ("_KernelInformation" and "_DDDataModel" in the type library).
inline constexpr Guid kKernelInformationClsid{
    0xEAC7AE6C, 0xE0A1, 0x4BC9, {0xB5, 0x08, 0x52, 0xBF, 0x3D, 0xCE, 0x3D, 0xD9}};
inline constexpr Guid kKernelInformationDefaultIid{
    0xA43B424C, 0xD43A, 0x4A34, {0x8D, 0x08, 0x5F, 0xED, 0xFB, 0x20, 0xE0, 0x29}};
inline constexpr Guid kDDDataModelClsid{
    0x9BD61902, 0x8CC9, 0x4163, {0xB7, 0xCB, 0x38, 0xF1, 0x71, 0xAD, 0xD8, 0x84}};
inline constexpr Guid kDDDataModelDefaultIid{
    0xB0066D37, 0x33EA, 0x4564, {0xA3, 0x61, 0xE0, 0x36, 0xB7, 0x60, 0xED, 0xA9}};

// Resource ids of the two icons.
inline constexpr std::uint32_t kManufacturerIconId = 100;
inline constexpr std::uint32_t kDeviceIconId = 101;

struct ExposedClass {
  std::string_view name;
  Guid clsid;
  std::string_view defaultInterface;  // the class's own, hidden, dual, without members
  Guid defaultInterfaceId;
  std::string_view identifierResource;  // custom resource type holding defaultInterfaceId
  std::string_view hostInterface;       // implemented interface of the host library
  Guid hostInterfaceId;
};

inline constexpr ExposedClass kClasses[] = {
    {"KernelInformation", kKernelInformationClsid, "_KernelInformation",
     kKernelInformationDefaultIid, "_IID_KERNELINFORMATION", "IKernelInformation",
     host::IKernelInformation::iid},
    {"DDDataModel", kDDDataModelClsid, "_DDDataModel", kDDDataModelDefaultIid, "_IID_DDDATAMODEL",
     "IDDDataModel", host::IDDDataModel::iid},
};

// The class identifiers of kClasses, by which registrations of this module are recognised.
inline constexpr auto kClassIds = [] {
  std::array<Guid, std::size(kClasses)> ids{};
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = kClasses[i].clsid;
  return ids;
}();

}  // namespace resources
