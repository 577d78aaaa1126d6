// `ddhost ui`: the device in a browser, served by a small HTTP server over the same host session
// the terminal commands use.

#include <asio.hpp>
#include <cmath>
#include <csignal>
#include <thread>

#include "tools/command.h"
#include "tools/device_session.h"
#include "tools/errors.h"
#include "tools/live_device.h"
#include "tools/ui/http_server.h"
#include "tools/ui/service.h"

namespace ddhost {
namespace {

struct UiOptions {
  int port = 8080;
  std::string listen = "127.0.0.1";
  double interval = 0;  // seconds; 0: the host's dynamic refresh setting
};

bool loopbackAddress(const std::string& address) {
  return address == "localhost" || address == "::1" || address.starts_with("127.");
}

int runUi(const ModuleOptions& module, const ValueOptions& valueOptions, const DeviceArgs& args,
          const UiOptions& ui, std::ostream& out, std::ostream& err) {
  return withDevice([&] {
    const ChosenValues values = chooseValues(valueOptions);
    DeviceSession session(module, values, err);
    std::unique_ptr<LiveDevice> live;
    if (args.given()) {
      live = std::make_unique<LiveDevice>(session, args, values, err);
      noteUnknown(live->device().upload(progressBar(err)), err);
    }
    ui::ServiceOptions options;
    options.loopback = loopbackAddress(ui.listen);
    options.driver = connection::driverIdentity(session.information());
    if (ui.interval > 0)
      options.interval = std::chrono::milliseconds(std::llround(ui.interval * 1000));
    ui::Service service(session.session(), live ? &live->device() : nullptr,
                        live ? args.url : std::string("offline"), options);
    ui::HttpServer server(service);
    if (!server.bind(ui.listen, ui.port)) {
      err << "ddhost: cannot listen on " << ui.listen << ":" << ui.port << "\n";
      return kExitFailure;
    }
    if (!options.loopback)
      err << "ddhost: warning: listening on " << ui.listen
          << ": the page has no authentication; anyone who reaches this address can change "
             "the device's settings and run its methods\n";
    service.start();
    std::thread serving([&] { server.run(); });
    const std::string host =
        ui.listen.find(':') != std::string::npos ? "[" + ui.listen + "]" : ui.listen;
    out << "ddhost ui: open http://" << host << ":" << server.port() << "/ ("
        << (live ? "device " + args.url : std::string("offline")) << "); Ctrl-C stops" << std::endl;
    asio::io_context signals;
    asio::signal_set stop(signals, SIGINT, SIGTERM);
    stop.async_wait([](std::error_code, int) {});
    signals.run();
    server.stop();
    serving.join();
    service.stop();
    out << "stopped" << std::endl;
    return kExitOk;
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
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    return runUi(global_->moduleOptions(), values_.options(), device_, ui_, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  DeviceArgs device_;
  UiOptions ui_;
};

}  // namespace

std::unique_ptr<Command> makeUiCommand() {
  return std::make_unique<UiCommand>();
}

}  // namespace ddhost
