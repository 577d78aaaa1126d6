// `ddhost plant list`: the plant's inventory.

#include <cstdio>

#include "app/errors.h"
#include "cli/plant_verbs.h"
#include "plant/clock.h"
#include "plant/inventory.h"

namespace ddhost {
namespace {

constexpr const char* kInventoryRow = "%-12s %-14s %-16s %9s  %-28s %4s  %-20s  %-20s";

class PlantListCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions&) override {
    CLI::App* command = app.add_subcommand(
        "list",
        "The inventory: each device by its identity, where it is reached, its tag and names, "
        "when it was first and last seen");
    command->add_flag("--json", json_, "Print JSON");
    addStoreOption(*command, store_);
    return command;
  }

  int run(std::ostream& out, std::ostream&) override {
    const std::unique_ptr<store::Database> db = store::openStore(store_);
    const std::vector<plant::PlantDevice> devices = plant::listDevices(*db);
    if (json_) {
      nlohmann::json list = nlohmann::json::array();
      for (const plant::PlantDevice& device : devices) list.push_back(plant::deviceJson(device));
      out << nlohmann::json{{"devices", std::move(list)}}.dump(2) << "\n";
      return kExitOk;
    }
    char line[320];
    std::snprintf(line, sizeof line, kInventoryRow, "tag", "manufacturer", "model", "device id",
                  "url", "addr", "first seen", "last seen");
    out << line << "\n";
    for (const plant::PlantDevice& device : devices) {
      std::snprintf(line, sizeof line, kInventoryRow, device.tag ? device.tag->c_str() : "-",
                    device.manufacturer.c_str(), device.model.c_str(),
                    std::to_string(device.deviceId).c_str(), device.url.c_str(),
                    std::to_string(device.address).c_str(),
                    plant::isoTime(device.firstSeen).c_str(),
                    plant::isoTime(device.lastSeen).c_str());
      out << line << "\n";
    }
    out << devices.size() << (devices.size() == 1 ? " device" : " devices") << "\n";
    return kExitOk;
  }

 private:
  bool json_ = false;
  std::string store_;
};

}  // namespace

std::unique_ptr<Command> makePlantListCommand() {
  return std::make_unique<PlantListCommand>();
}

}  // namespace ddhost
