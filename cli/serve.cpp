// `ddhost serve`: the simulated transmitter as a HART-IP server.

#include <asio.hpp>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "app/device_session.h"
#include "app/driver_source.h"
#include "app/errors.h"
#include "app/text_files.h"
#include "cli/command.h"
#include "hart/frame.h"
#include "platform/unlock_code.h"
#include "simulator/transmitter.h"
#include "transport/hart_ip_server.h"

namespace ddhost {
namespace {

simulator::Faults loadFaults(const std::string& path) {
  const std::string text = readTextFile(path, "faults file");
  hart::Result<simulator::Faults> faults = simulator::parseFaults(text);
  if (!faults) throw UsageError(path + ": " + faults.error().message);
  return *faults;
}

// The transmitter with one log line per request: command and response code, or silence.
class LoggedDevice final : public transport::Responder {
 public:
  LoggedDevice(simulator::Transmitter& device, std::ostream* log) : device_(device), log_(log) {}
  transport::Answer answer(hart::ByteSpan request) override {
    transport::Answer answer = device_.answer(request);
    if (!log_) return answer;
    const simulator::Exchange e = device_.lastExchange();
    std::ostringstream line;
    line << "command " << (e.command < 0 ? std::string("?") : std::to_string(e.command)) << " -> ";
    if (e.responseCode)
      line << "response " << *e.responseCode;
    else
      line << "no reply";
    if (!e.note.empty()) line << " (" << e.note << ")";
    write(line.str());
    return answer;
  }
  void write(const std::string& line) {
    if (log_) always(*log_, line);
  }
  void always(std::ostream& out, const std::string& line) {
    std::lock_guard lock(mutex_);
    out << line << std::endl;
  }

 private:
  simulator::Transmitter& device_;
  std::ostream* log_;
  std::mutex mutex_;
};

struct ServeOptions {
  std::uint16_t port = hart::ip::kDefaultPort;
  std::string listen = "127.0.0.1";
  std::string faults;
  std::uint64_t seed = 1;
  bool quiet = false;
  bool force = false;
};

int runServe(const ModuleOptions& module, const ValueOptions& values, const ServeOptions& serve,
             std::ostream& out, std::ostream& err) {
  // A listening address that is no address is bad usage, told before anything is loaded.
  std::error_code badAddress;
  asio::ip::make_address(serve.listen, badAddress);
  if (badAddress)
    throw UsageError("--listen takes an IP address, such as 127.0.0.1 or ::1, not \"" +
                     serve.listen + "\"");
  simulator::Options options;
  options.seed = serve.seed;
  options.unlockCode = platform::deviceUnlockCode();
  if (!serve.faults.empty()) options.faults = loadFaults(serve.faults);
  const ChosenValues chosen = chooseValues(values);
  DeviceSession session(module, chosen, err);
  simulator::Transmitter device(session.session().driver(),
                                deviceValues(session, chosen, serve.force, err).entries(), options);
  LoggedDevice logged(device, serve.quiet ? nullptr : &out);
  transport::ServerOptions serverOptions;
  serverOptions.address = serve.listen;
  serverOptions.port = serve.port;
  transport::HartIpServer server(logged, serverOptions,
                                 [&](const std::string& line) { logged.write(line); });
  if (hart::Result<hart::Done> started = server.start(); !started) {
    err << "ddhost: " << started.error().message << "\n";
    return kExitFailure;
  }
  logged.always(out, "serving the simulated transmitter on " + serve.listen + ":" +
                         std::to_string(server.port()) +
                         " (HART-IP over TCP and UDP); Ctrl-C stops");
  asio::io_context signals;
  asio::signal_set stop(signals, SIGINT, SIGTERM);
  stop.async_wait([](std::error_code, int) {});
  signals.run();
  server.stop();
  logged.always(out, "stopped; every session closed");
  return kExitOk;
}

class ServeCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "serve", "Run the simulated transmitter as a HART-IP server (TCP and UDP)");
    command->add_option("--port", serve_.port, "Port for TCP and UDP (0: any free port)")
        ->capture_default_str();
    command->add_option("--listen", serve_.listen, "Address to listen on")->capture_default_str();
    command->add_option("--faults", serve_.faults,
                        "JSON faults: response_codes, busy, silent, corrupt, delay_ms");
    command->add_option("--seed", serve_.seed, "Seed of the measured value's curve")
        ->capture_default_str();
    command->add_flag("--quiet", serve_.quiet, "No line per request");
    command->add_flag("--force", serve_.force,
                      "Take values the device cannot hold (an enumeration value that is none of "
                      "its entries) with a warning");
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    return runServe(global_->moduleOptions(), values_.options(), serve_, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  ServeOptions serve_;
};

}  // namespace

std::unique_ptr<Command> makeServeCommand() {
  return std::make_unique<ServeCommand>();
}

}  // namespace ddhost
