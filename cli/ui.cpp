// `ddhost ui`: the device in a browser, served by a small HTTP server over the same host session
// the terminal commands use.

#include <memory>
#include <mutex>

#include "app/device_session.h"
#include "app/errors.h"
#include "app/live_device.h"
#include "cli/command.h"
#include "plant/history.h"
#include "store/database.h"
#include "ui/serve.h"

namespace ddhost {
namespace {

// The overview of the plant the store at `url` holds, for the page's requests; they may come
// on several threads and a store connection serves one at a time.
std::function<nlohmann::json()> plantOverview(const std::string& url) {
  std::shared_ptr<store::Database> db = store::openStore(url);
  auto one = std::make_shared<std::mutex>();
  return [db, one] {
    const std::lock_guard<std::mutex> lock(*one);
    return plant::overview(*db);
  };
}

int runPlant(const ModuleOptions& module, const ValueOptions& valueOptions, const DeviceArgs& link,
             const std::string& store, const ui::PageOptions& page, std::ostream& out,
             std::ostream& err) {
  return withDevice([&] {
    ui::PlantPage plant{plantOverview(store), module, chooseValues(valueOptions), link};
    return ui::servePlant(plant, page, out, err);
  });
}

int runUi(const ModuleOptions& module, const ValueOptions& valueOptions, const DeviceArgs& args,
          const ui::PageOptions& page, std::ostream& out, std::ostream& err) {
  return withDevice([&] {
    const ChosenValues values = chooseValues(valueOptions);
    DeviceSession session(module, values, err);
    std::unique_ptr<LiveDevice> live;
    if (args.given()) {
      live = std::make_unique<LiveDevice>(session, args, values, err);
      noteUnknown(live->device().upload(progressBar(err)), err);
    }
    return ui::servePage(session, live.get(), args.url, page, out, err);
  });
}

class UiCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "ui",
        "Serve the device as a page for a browser: menus, live values, edits with the "
        "description's checks, method dialogs and a trend");
    command->add_option("--port", ui_.port, "Port of the page (0: any free port)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    command
        ->add_option("--listen", ui_.listen,
                     "Address to listen on; the page has no authentication, so keep it local")
        ->capture_default_str();
    command
        ->add_option("--interval", ui_.interval,
                     "Seconds between readings of the dynamic values (default: the host's "
                     "Dynamic Parameter Refresh setting)")
        ->check(CLI::Range(0.05, 3600.0));
    addDeviceOptions(*command, device_, false);
    addStoreJournal(*command, device_, store_);
    // Without --device the store is what the page shows; with it, where its changes are recorded.
    command->get_option("--store")->description(
        "Without --device: open on the plant this store holds (every device with its status, "
        "last reading, open alerts and last change; a device opens its own page). With "
        "--device: the store whose audit trail records the page's changes (by default the "
        "plant.sqlite of the user's data directory)");
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    if (!store_.empty() && !device_.given())
      return runPlant(global_->moduleOptions(), values_.options(), device_, store_, ui_, out, err);
    return runUi(global_->moduleOptions(), values_.options(), device_, ui_, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  DeviceArgs device_;
  std::string store_;  // --store: the plant store (the default one when empty)
  ui::PageOptions ui_;
};

}  // namespace

std::unique_ptr<Command> makeUiCommand() {
  return std::make_unique<UiCommand>();
}

}  // namespace ddhost
