/*
 * Implements `ddhost info`, which reports what a host can learn from a driver module: the answers
 * of its kernel-information object, its version block, every resource in the file, and its type
 * library. infoJson gathers all of this into one insertion-ordered JSON document. runInfo either
 * prints that document indented or hands it to printText, which reads the same document back and
 * lays it out as aligned name/value rows, so both outputs carry the same data. InfoCommand
 * registers the subcommand and locates the module from the global options.
 */
#include "tools/identity.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/module_loader.h"
#include "platform/picture.h"
#include "platform/resources.h"
#include "platform/server_registry.h"
#include "resources/module_identity.h"
#include "tools/command.h"
#include "tools/errors.h"
#include "tools/module_locator.h"

namespace ddhost {
namespace {

using Json = nlohmann::ordered_json;
using platform::Ref;

// The standard menu ids probed, both ends included: -1 through 13, which is fifteen StdMenuEntry
// calls.
constexpr std::int32_t kFirstStdMenu = -1;
constexpr std::int32_t kLastStdMenu = 13;

// Uses JSON string encoding, so the text prints in quotes with escapes; a"b becomes "a\"b".
std::string quoted(const std::string& text) {
  return Json(text).dump();
}

// Zero-padded uppercase hexadecimal with a 0x prefix; hex(26, 4) gives "0x001A".
std::string hex(unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*X", digits, value);
  return buf;
}

std::string dotted(const std::array<std::uint16_t, 4>& v) {
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
         std::to_string(v[3]);
}

// Records only the size and bit depth of the picture, not its pixels.
Json pictureJson(const Ref<platform::Picture>& picture) {
  return Json{{"type", "icon"},
              {"width", picture->Width()},
              {"height", picture->Height()},
              {"bitsPerPixel", picture->BitsPerPixel()}};
}

// Every answer of KernelInformation, in slot order.
Json kernelInformationJson(const Ref<host::IKernelInformation>& info) {
  // ordered_json keeps keys in insertion order. printText relies on this to list the answers in
  // the order they are queried here.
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
  // Only extension-menu index 0 is queried.
  j["ExtMenuEntry"] = Json::array({Json{{"index", 0}, {"entry", info->ExtMenuEntry(0)}}});
  // The out-parameters are initialised before the call. If the driver leaves them untouched, 0 and
  // empty strings are reported, which printText marks as "(left as passed)".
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
  // Every resource carries type, id, language and size; the branches below add decoded content for
  // the types they know.
  Json j{{"type", r.type}, {"id", r.id}, {"language", hex(r.language, 4)}, {"size", r.data.size()}};
  if (r.type == type::kGroupIcon) {
    Json images = Json::array();
    // A group icon lists each image described in the decoded group.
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

Json infoJson(const std::string& modulePath) {
  // The file first, as a host that has not loaded the module sees it.
  const platform::ResourceSet resources = platform::ResourceSet::readModule(modulePath);
  Json j;
  // The module path is reported in canonical form rather than as given.
  j["module"] = platform::canonicalModulePath(modulePath);
  // The module stays loaded only for the duration of infoJson, long enough to query its kernel
  // information.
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

std::string pictureText(const Json& p) {
  return "icon " + std::to_string(p["width"].get<int>()) + "x" +
         std::to_string(p["height"].get<int>()) + ", " +
         std::to_string(p["bitsPerPixel"].get<int>()) + " bits per pixel";
}

void printText(const Json& j, std::ostream& out) {
  // Pads each name to 35 columns, so "DeviceName" (10 characters) is followed by 25 spaces. A name
  // of 35 characters or more gets a single space.
  const auto row = [&out](const std::string& name, const std::string& value) {
    out << "  " << name << std::string(name.size() < 35 ? 35 - name.size() : 1, ' ') << value
        << '\n';
  };
  out << "Module " << j["module"].get<std::string>() << "\n\nKernelInformation\n";
  const Json& k = j["kernelInformation"];
  // Walks the kernel answers in insertion order. Menu arrays expand to one row per entry, objects
  // are pictures, and everything else is printed as a quoted string.
  for (const auto& [name, value] : k.items()) {
    if (name == "StdMenuEntry") {
      for (const auto& m : value)
        row("StdMenuEntry(" + std::to_string(m["menuId"].get<int>()) + ")",
            quoted(m["menu"].get<std::string>()));
    } else if (name == "ExtMenuEntry") {
      for (const auto& m : value)
        row("ExtMenuEntry(" + std::to_string(m["index"].get<int>()) + ")",
            quoted(m["entry"].get<std::string>()));
    } else if (name == "GetExtMenuDescription") {
      // dump() gives the JSON form, so the id prints as a bare number and the name and description
      // print quoted.
      row("GetExtMenuDescription(0)", "ApplicationID " + value["applicationId"].dump() + ", Name " +
                                          value["name"].dump() + ", Description " +
                                          value["description"].dump() + " (left as passed)");
    } else if (value.is_object()) {
      row(name, pictureText(value));
    } else {
      row(name, quoted(value.get<std::string>()));
    }
  }

  const Json& v = j["version"];
  out << "\nVersion information (language " << v["language"].get<std::string>() << ", code page "
      << v["codePage"].get<int>() << ")\n";
  row("file version", v["fileVersion"].get<std::string>());
  row("product version", v["productVersion"].get<std::string>());
  for (const auto& [key, value] : v["strings"].items()) row(key, quoted(value.get<std::string>()));

  out << "\nResources\n";
  for (const auto& r : j["resources"]) {
    // Each resource row starts with its size, and the decoded details present in the JSON are
    // appended after it.
    std::string what = std::to_string(r["size"].get<std::size_t>()) + " bytes";
    if (r.contains("images"))
      for (const auto& i : r["images"])
        what += ", icon " + i["icon"].dump() + " " + std::to_string(i["width"].get<int>()) + "x" +
                std::to_string(i["height"].get<int>()) + " " + i["bitsPerPixel"].dump() + " bpp";
    if (r.contains("width"))
      what += ", " + std::to_string(r["width"].get<int>()) + "x" +
              std::to_string(r["height"].get<int>()) + " " + r["bitsPerPixel"].dump() + " bpp";
    if (r.contains("text")) what += ", " + r["text"].dump();
    if (r.contains("identifier")) what += ", " + r["identifier"].get<std::string>();
    row(r["type"].get<std::string>() + " " + r["id"].dump() + " (" +
            r["language"].get<std::string>() + ")",
        what);
  }

  const Json& t = j["typeLibrary"];
  out << "\nType library " << t["name"].get<std::string>() << " " << t["libid"].get<std::string>()
      << " version " << t["version"].get<std::string>() << " locale "
      << t["lcid"].get<std::string>() << '\n';
  for (const auto& i : t["imports"])
    row("imports " + i["name"].get<std::string>(), i["libid"].get<std::string>());
  for (const auto& c : t["classes"]) {
    row("class " + c["name"].get<std::string>(),
        c["clsid"].get<std::string>() + (c["creatable"].get<bool>() ? ", creatable" : ""));
    // Interfaces are matched to a class by name with a full scan. A name with no match prints
    // nothing, and a name that appears twice prints twice.
    for (const auto& name : c["interfaces"]) {
      for (const auto& i : t["interfaces"]) {
        if (i["name"] != name) continue;
        std::string flags = i["library"].get<std::string>();
        // The default interface is marked by comparing its name with the class's defaultInterface
        // entry.
        if (name == c["defaultInterface"]) flags += ", default";
        if (i["hidden"].get<bool>()) flags += ", hidden";
        if (i["dual"].get<bool>()) flags += ", dual";
        row("  " + name.get<std::string>(), i["iid"].get<std::string>() + " (" + flags + ")");
      }
    }
  }
}

}  // namespace

// Returns kExitOk whenever it returns; any failure while reading or loading the module leaves as
// an exception.
int runInfo(const std::string& modulePath, bool json, std::ostream& out) {
  const Json info = infoJson(modulePath);
  if (json)
    out << info.dump(2) << '\n';
  else
    printText(info, out);
  return kExitOk;
}

namespace {

class InfoCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    // Only a pointer to the global options is kept; run reads them after parsing. define must
    // therefore run first, and the options must outlive the command.
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "info", "Identity of the device and of the driver, the module's version block and path");
    command->add_flag("--json", json_, "Print JSON instead of text");
    // Binding --module on the subcommand to the same global string is what lets it be given either
    // before or after `info`.
    addModuleOption(*command, global.module);
    return command;
  }
  int run(std::ostream& out, std::ostream&) override {
    ModuleOptions module = global_->moduleOptions();
    // The module is located at run time from the parsed options; err is not used by this command.
    return runInfo(locateDriverModule(module.module, module.executablePath), json_, out);
  }

 private:
  GlobalOptions* global_ = nullptr;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> makeInfoCommand() {
  return std::make_unique<InfoCommand>();
}

}  // namespace ddhost
