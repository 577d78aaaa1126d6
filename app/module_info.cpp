#include "app/module_info.h"

#include <cstdio>

#include "platform/module_loader.h"
#include "platform/picture.h"
#include "platform/resources.h"
#include "platform/server_registry.h"
#include "resources/module_identity.h"

namespace ddhost {
namespace {

using Json = nlohmann::ordered_json;
using platform::Ref;

constexpr std::int32_t kFirstStdMenu = -1;
constexpr std::int32_t kLastStdMenu = 13;

std::string hex(unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*X", digits, value);
  return buf;
}

std::string dotted(const std::array<std::uint16_t, 4>& v) {
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
         std::to_string(v[3]);
}

Json pictureJson(const Ref<platform::Picture>& picture) {
  return Json{{"type", "icon"},
              {"width", picture->Width()},
              {"height", picture->Height()},
              {"bitsPerPixel", picture->BitsPerPixel()}};
}

// Every answer of KernelInformation, in slot order.
Json kernelInformationJson(const Ref<host::IKernelInformation>& info) {
  Json j;
  j["ManufacturerIcon"] = pictureJson(info->ManufacturerIcon());
  j["ManufacturerName"] = info->ManufacturerName();
  j["DeviceIcon"] = pictureJson(info->DeviceIcon());
  j["DeviceName"] = info->DeviceName();
  j["DeviceDescription"] = info->DeviceDescription();
  j["ExternalHelpFile"] = info->ExternalHelpFile();
  Json menus = Json::array();
  for (std::int32_t id = kFirstStdMenu; id <= kLastStdMenu; ++id)
    menus.push_back(Json{{"menuId", id}, {"menu", info->StdMenuEntry(id)}});
  j["StdMenuEntry"] = menus;
  j["ExtMenuEntry"] = Json::array({Json{{"index", 0}, {"entry", info->ExtMenuEntry(0)}}});
  std::int32_t applicationId = 0;
  std::string name, description;
  info->GetExtMenuDescription(0, applicationId, name, description);
  j["GetExtMenuDescription"] = Json{
      {"index", 0}, {"applicationId", applicationId}, {"name", name}, {"description", description}};
  j["ServerPath"] = info->ServerPath();
  j["ServerName"] = info->ServerName();
  j["GetLocalVersion"] = info->GetLocalVersion();
  return j;
}

Json versionJson(const platform::VersionInfo& v) {
  Json strings = Json::object();
  for (const auto& [key, value] : v.strings) strings[key] = value;
  return Json{{"language", hex(v.language, 4)},
              {"codePage", v.codePage},
              {"fileVersion", dotted(v.fileVersion)},
              {"productVersion", dotted(v.productVersion)},
              {"strings", strings}};
}

// What one resource holds, in a line: its decoded content where the type is known.
Json resourceJson(const platform::ResourceSet& set, const platform::Resource& r) {
  namespace type = platform::resource_type;
  Json j{{"type", r.type}, {"id", r.id}, {"language", hex(r.language, 4)}, {"size", r.data.size()}};
  if (r.type == type::kGroupIcon) {
    Json images = Json::array();
    for (const auto& e : set.iconGroup(r.id).entries)
      images.push_back(Json{{"icon", e.iconId},
                            {"width", e.width},
                            {"height", e.height},
                            {"bitsPerPixel", e.bitsPerPixel}});
    j["images"] = images;
  } else if (r.type == type::kIcon) {
    const platform::IconImage image = set.icon(r.id);
    j["width"] = image.width;
    j["height"] = image.height;
    j["bitsPerPixel"] = image.bitsPerPixel;
  } else if (r.type == type::kString) {
    j["text"] = set.string(r.id);
  } else if (r.data.size() == 20 && r.type.rfind("_IID_", 0) == 0) {
    j["identifier"] = platform::decodeIdentifier(r.data).toString();
  }
  return j;
}

Json typeLibraryJson(const platform::TypeLibraryInfo& lib) {
  Json imports = Json::array(), interfaces = Json::array(), classes = Json::array();
  for (const auto& i : lib.imports)
    imports.push_back(Json{{"name", i.name}, {"libid", i.libid.toString()}});
  for (const auto& i : lib.interfaces)
    interfaces.push_back(Json{{"name", i.name},
                              {"iid", i.iid.toString()},
                              {"library", i.library.empty() ? lib.name : i.library},
                              {"hidden", i.hidden},
                              {"dual", i.dual},
                              {"members", i.memberCount}});
  for (const auto& c : lib.classes)
    classes.push_back(Json{{"name", c.name},
                           {"clsid", c.clsid.toString()},
                           {"creatable", c.creatable},
                           {"defaultInterface", c.defaultInterface},
                           {"interfaces", c.interfaces}});
  return Json{
      {"name", lib.name},
      {"libid", lib.libid.toString()},
      {"version", std::to_string(lib.majorVersion) + "." + std::to_string(lib.minorVersion)},
      {"lcid", hex(lib.lcid, 4)},
      {"imports", imports},
      {"interfaces", interfaces},
      {"classes", classes}};
}

}  // namespace

Json moduleInfo(const std::string& modulePath) {
  // The file first, as a host that has not loaded the module sees it.
  const platform::ResourceSet resources = platform::ResourceSet::readModule(modulePath);
  Json j;
  j["module"] = platform::canonicalModulePath(modulePath);
  platform::LoadedModule module(modulePath);
  j["kernelInformation"] = kernelInformationJson(
      module.create<host::IKernelInformation>(resources::kKernelInformationClsid));
  j["version"] = versionJson(resources.version());
  Json list = Json::array();
  for (const auto& r : resources.all()) list.push_back(resourceJson(resources, r));
  j["resources"] = list;
  j["typeLibrary"] = typeLibraryJson(resources.typeLibrary());
  return j;
}

}  // namespace ddhost
