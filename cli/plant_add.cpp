// `ddhost plant add URL` and `ddhost plant scan URL`: devices into the plant's inventory, one
// at a polling address or all that answer in a range.

#include <cstdio>

#include "app/errors.h"
#include "cli/plant_verbs.h"
#include "plant/discover.h"

namespace ddhost {
namespace {

void printDevice(std::ostream& out, const plant::PlantDevice& device) {
  char line[256];
  std::snprintf(line, sizeof line, "%-12s %s %s, device id %lld, at %s address %d",
                device.name().c_str(), device.manufacturer.c_str(), device.model.c_str(),
                static_cast<long long>(device.deviceId), device.url.c_str(), device.address);
  out << line << "\n";
}

// What both verbs share: the line, the store, the addresses.
class DiscoverCommand : public Command {
 public:
  DiscoverCommand(bool range) : range_(range) {}

  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command =
        range_ ? app.add_subcommand("scan",
                                    "Poll command 0 at each polling address of a line or server "
                                    "and add every device that answers to the inventory")
               : app.add_subcommand("add",
                                    "Add the device at a polling address of a line or server to "
                                    "the inventory (or note where it is now)");
    command
        ->add_option("URL", device_.url,
                     "The line or server: serial:PATH, hart-ip://HOST[:PORT], "
                     "hart-ip+udp://HOST[:PORT]")
        ->required();
    if (range_)
      command
          ->add_option("--addresses", addresses_,
                       "Polling addresses FIRST-LAST (HART 5 devices take 0-15, HART 6 and 7 "
                       "devices 0-63)")
          ->capture_default_str();
    else
      command->add_option("--address", device_.address, "Polling address of the device (0-63)")
          ->check(CLI::Range(0, 63))
          ->capture_default_str();
    addStoreOption(*command, store_);
    addLinkOptions(*command, device_);
    addModuleOption(*command, global.module);
    return command;
  }

  int run(std::ostream& out, std::ostream& err) override {
    const auto [first, last] =
        range_ ? addressRange(addresses_) : std::pair{device_.address, device_.address};
    if (device_.parsedUrl().kind == connection::DeviceUrl::Kind::Simulated)
      throw UsageError(
          "the transmitter simulated in this process is no plant's device; serve it with ddhost "
          "serve and add hart-ip://127.0.0.1");
    return withDevice([&] {
      const std::unique_ptr<store::Database> db = store::openStore(store_);
      const std::vector<plant::PlantDevice> found =
          plant::discover(*db, global_->moduleOptions(), device_, first, last, err);
      for (const plant::PlantDevice& device : found) printDevice(out, device);
      if (found.empty()) {
        err << "ddhost: no device answers at polling address"
            << (first == last ? " " + std::to_string(first)
                              : "es " + std::to_string(first) + "-" + std::to_string(last))
            << " of " << device_.url << "\n";
        return kExitFailure;
      }
      out << found.size() << (found.size() == 1 ? " device" : " devices") << " in the inventory of "
          << store::shownUrl(store_.empty() ? store::defaultStorePath() : store_) << "\n";
      return kExitOk;
    });
  }

 private:
  bool range_;
  GlobalOptions* global_ = nullptr;
  DeviceArgs device_;
  std::string addresses_ = "0-15";
  std::string store_;
};

}  // namespace

std::unique_ptr<Command> makePlantAddCommand() {
  return std::make_unique<DiscoverCommand>(false);
}

std::unique_ptr<Command> makePlantScanCommand() {
  return std::make_unique<DiscoverCommand>(true);
}

}  // namespace ddhost
