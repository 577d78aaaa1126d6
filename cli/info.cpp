#include "cli/info.h"

#include <cstdio>
#include <sstream>

#include "app/device_names.h"
#include "app/device_session.h"
#include "app/errors.h"
#include "app/module_info.h"
#include "app/module_locator.h"
#include "cli/command.h"
#include "connection/identity.h"

namespace ddhost {
namespace {

using Json = nlohmann::ordered_json;

std::string quoted(const std::string& text) {
  return Json(text).dump();
}

std::string pictureText(const Json& p) {
  return "icon " + std::to_string(p["width"].get<int>()) + "x" +
         std::to_string(p["height"].get<int>()) + ", " +
         std::to_string(p["bitsPerPixel"].get<int>()) + " bits per pixel";
}

void printText(const Json& j, std::ostream& out) {
  const auto row = [&out](const std::string& name, const std::string& value) {
    out << "  " << name << std::string(name.size() < 35 ? 35 - name.size() : 1, ' ') << value
        << '\n';
  };
  out << "Module " << j["module"].get<std::string>() << "\n\nKernelInformation\n";
  const Json& k = j["kernelInformation"];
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
    for (const auto& name : c["interfaces"]) {
      for (const auto& i : t["interfaces"]) {
        if (i["name"] != name) continue;
        std::string flags = i["library"].get<std::string>();
        if (name == c["defaultInterface"]) flags += ", default";
        if (i["hidden"].get<bool>()) flags += ", hidden";
        if (i["dual"].get<bool>()) flags += ", dual";
        row("  " + name.get<std::string>(), i["iid"].get<std::string>() + " (" + flags + ")");
      }
    }
  }
}

}  // namespace

namespace {

// The device the module describes, by name and codes; null for a module whose name carries no
// device identity.
Json describedDevice(const std::string& modulePath) {
  std::ostringstream ignored;
  DeviceSession session(ModuleOptions{modulePath, {}}, ChosenValues{}, ignored);
  const std::optional<connection::DriverIdentity> driver =
      connection::driverIdentityFromName(session.information()->ServerName());
  if (!driver) return nullptr;
  hostcomm::SessionHost host(session.session());
  const DeviceNames names = deviceNames(host, *driver, driver->manufacturerId, driver->deviceType);
  return {{"manufacturer", names.manufacturer},        {"model", names.model},
          {"manufacturer_id", driver->manufacturerId}, {"device_type", driver->deviceType},
          {"device_revision", driver->deviceRevision}, {"dd_revision", driver->ddRevision}};
}

std::string hex(const Json& code) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%02X (%d)", code.get<int>(), code.get<int>());
  return text;
}

}  // namespace

int runInfo(const std::string& modulePath, bool json, std::ostream& out) {
  Json info = moduleInfo(modulePath);
  const Json device = describedDevice(modulePath);
  if (json) {
    info["device"] = device;
    out << info.dump(2) << '\n';
    return kExitOk;
  }
  if (!device.is_null())
    out << "Device " << device["manufacturer"].get<std::string>() << " "
        << device["model"].get<std::string>() << ": manufacturer " << hex(device["manufacturer_id"])
        << ", device type " << hex(device["device_type"]) << ", device revision "
        << device["device_revision"].get<int>() << ", DD revision "
        << device["dd_revision"].get<int>() << "\n";
  printText(info, out);
  return kExitOk;
}

namespace {

class InfoCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "info", "Identity of the device and of the driver, the module's version block and path");
    command->add_flag("--json", json_, "Print JSON instead of text");
    addModuleOption(*command, global.module);
    return command;
  }
  int run(std::ostream& out, std::ostream&) override {
    ModuleOptions module = global_->moduleOptions();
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
