// `ddhost plant poll`: the devices of the inventory polled at an interval, readings and alerts
// into the store, until Ctrl-C or SIGTERM.

#include <limits>

#include "app/errors.h"
#include "cli/interrupt.h"
#include "cli/plant_verbs.h"
#include "plant/poller.h"

namespace ddhost {
namespace {

// What a poller says of its alerts on the terminal, besides storing them.
class PrintedAlerts final : public plant::PollObserver {
 public:
  explicit PrintedAlerts(std::ostream& out) : out_(out) {}
  void onReadings(const plant::PlantDevice&, const nlohmann::json&) override {}
  void onAlert(const plant::PlantDevice&, const nlohmann::json& alert) override {
    out_ << alert["at"].get<std::string>() << "  " << alert["tag"].get<std::string>() << "  "
         << alert["state"].get<std::string>() << ": " << alert["alert"].get<std::string>()
         << std::endl;
  }

 private:
  std::ostream& out_;
};

class PlantPollCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "poll",
        "Poll the inventory's devices: the readings every interval, the device status and "
        "command 48 each time, the whole configuration when the configuration-changed flag "
        "appears and once a day; alerts raised and cleared. Several pollers may share one "
        "PostgreSQL store: each device is polled by one of them at a time. Stops on Ctrl-C or "
        "SIGTERM");
    command
        ->add_option("--interval", options_.interval,
                     "Seconds from one reading of a device to "
                     "the next")
        ->check(CLI::Range(0.1, 86400.0))
        ->capture_default_str();
    command->add_option("--name", options_.name,
                        "This poller's name in the store's leases (default: user@machine:pid)");
    command
        ->add_option("--rounds", rounds_,
                     "Stop after this many passes over the inventory (0: never)")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()))
        ->capture_default_str();
    addStoreOption(*command, store_);
    addLinkOptions(*command, options_.link);
    addModuleOption(*command, global.module);
    return command;
  }

  int run(std::ostream& out, std::ostream& err) override {
    options_.module = global_->moduleOptions();
    options_.link.linkOptions();  // a malformed --rts is a usage error before anything starts
    const std::unique_ptr<store::Database> db = store::openStore(store_);
    PrintedAlerts printed(out);
    plant::PollObservers observers;
    observers.add(printed);
    plant::Poller poller(*db, options_, err, &observers);
    out << "polling as " << poller.name() << " every " << options_.interval << " s" << std::endl;
    InterruptScope interrupt(true);
    poller.run([] { return InterruptScope::interrupted(); }, rounds_);
    out << "stopped; the devices are free for other pollers" << std::endl;
    return kExitOk;
  }

 private:
  GlobalOptions* global_ = nullptr;
  plant::PollOptions options_;
  std::string store_;
  int rounds_ = 0;
};

}  // namespace

std::unique_ptr<Command> makePlantPollCommand() {
  return std::make_unique<PlantPollCommand>();
}

}  // namespace ddhost
