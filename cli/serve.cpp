// `ddhost serve`: the simulated transmitter as a HART-IP server, or on a serial line.

#include <asio.hpp>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "app/device_session.h"
#include "app/driver_source.h"
#include "app/errors.h"
#include "app/text_files.h"
#include "cli/command.h"
#include "cli/served_devices.h"
#include "platform/unlock_code.h"
#include "simulator/multidrop.h"
#include "transport/hart_ip_server.h"
#include "transport/pty_line.h"
#include "transport/serial_server.h"

namespace ddhost {
namespace {

simulator::Faults loadFaults(const std::string& path) {
  const std::string text = readTextFile(path, "faults file");
  hart::Result<simulator::Faults> faults = simulator::parseFaults(text);
  if (!faults) throw UsageError(path + ": " + faults.error().message);
  return *faults;
}

// The line kinds of --line-speed, by name.
const std::map<std::string, transport::LineSpeed> kLineSpeeds = {
    {"fast", transport::LineSpeed::Fast}, {"real", transport::LineSpeed::Real}};

struct ServeOptions {
  std::uint16_t port = hart::ip::kDefaultPort;
  std::string listen = "127.0.0.1";
  std::string faults;
  std::uint64_t seed = 1;
  bool quiet = false;
  std::string serial;  // an existing serial line, instead of HART-IP
  bool pty = false;    // a line of pseudo-terminals made for the purpose, instead of HART-IP
  std::size_t taps = 2;
  transport::LineSpeed speed = transport::LineSpeed::Fast;
  std::size_t devices = 0;  // 0: one transmitter at the polling address its values give
  DeviceArgs line;          // --baud and --rts
  // The options only one way of serving takes.
  std::vector<const CLI::Option*> hartIpOnly, ptyOnly;
  double burstPeriod = std::chrono::duration<double>(transport::kDefaultBurstPeriod).count();
  bool force = false;  // take values a device cannot hold
};

// Options that belong to another way of serving than the one chosen are bad usage.
void checkCombination(const ServeOptions& serve) {
  if (!serve.serial.empty() && serve.pty) throw UsageError("--serial and --pty exclude each other");
  const bool online = !serve.serial.empty() || serve.pty;
  for (const CLI::Option* option : serve.hartIpOnly)
    if (online && option->count() > 0)
      throw UsageError(option->get_name() + " is for HART-IP, not a serial line");
  for (const CLI::Option* option : serve.ptyOnly)
    if (!serve.pty && option->count() > 0)
      throw UsageError(option->get_name() + " goes with --pty, the line ddhost makes");
  // A listening address that is no address is bad usage, told before anything is loaded.
  std::error_code badAddress;
  asio::ip::make_address(serve.listen, badAddress);
  if (badAddress)
    throw UsageError("--listen takes an IP address, such as 127.0.0.1 or ::1, not \"" +
                     serve.listen + "\"");
}

// Whatever carries the requests to the devices, kept until the server stops.
struct Front {
  std::unique_ptr<transport::PtyLine> line;
  std::unique_ptr<transport::SerialServer> serial;
  std::unique_ptr<transport::HartIpServer> hartIp;
  std::string where;  // "on 127.0.0.1:5094 (HART-IP over TCP and UDP)"

  void stop() {
    if (hartIp) hartIp->stop();
    if (serial) serial->stop();
    line.reset();
  }
};

std::string lineText(const ServeOptions& serve) {
  const std::string rate = std::to_string(serve.line.baud) + " bit/s";
  if (!serve.pty) return rate;
  return serve.speed == transport::LineSpeed::Real ? rate + " in real time" : "bytes at once";
}

hart::Result<Front> openFront(transport::Responder& devices, const ServeOptions& serve,
                              ServeLog& log, std::ostream& err) {
  Front front;
  const auto note = [&log](const std::string& line) { log.write(line); };
  if (serve.serial.empty() && !serve.pty) {
    transport::ServerOptions options;
    options.address = serve.listen;
    options.port = serve.port;
    options.burstPeriod =
        transport::Milliseconds(std::max<long long>(1, std::llround(serve.burstPeriod * 1000)));
    front.hartIp = std::make_unique<transport::HartIpServer>(devices, options, note);
    if (hart::Result<hart::Done> started = front.hartIp->start(); !started) return started.error();
    front.where = "on " + serve.listen + ":" + std::to_string(front.hartIp->port()) +
                  " (HART-IP over TCP and UDP)";
    return front;
  }
  transport::SerialServerOptions options;
  options.line = serve.line.linkOptions().line;
  std::string path = serve.serial;
  if (serve.pty) {
    // One tap more than asked: the devices sit on the first.
    hart::Result<std::unique_ptr<transport::PtyLine>> line =
        transport::PtyLine::open(serve.taps + 1, serve.speed, serve.line.baud);
    if (!line) return line.error();
    front.line = std::move(*line);
    path = front.line->paths().front();
  }
  front.serial = std::make_unique<transport::SerialServer>(devices, path, options, note);
  if (hart::Result<hart::Done> started = front.serial->start(); !started) return started.error();
  if (!serve.pty) {
    for (const std::string& limit : front.serial->limits())
      err << "ddhost: warning: " << path << " " << limit << "\n";
    front.where = "on " + path + " (" + lineText(serve) + ")";
    return front;
  }
  std::string taps;
  for (std::size_t i = 1; i < front.line->paths().size(); ++i) taps += " " + front.line->paths()[i];
  front.where = "on a line of pseudo-terminals (" + lineText(serve) + "); its other taps:" + taps;
  return front;
}

int runServe(const ModuleOptions& module, const ValueOptions& values, const ServeOptions& serve,
             std::ostream& out, std::ostream& err) {
  checkCombination(serve);
  serve.line.linkOptions();  // an unknown --rts is bad usage before anything starts
  simulator::Options options;
  options.seed = serve.seed;
  options.unlockCode = platform::deviceUnlockCode();
  if (!serve.faults.empty()) options.faults = loadFaults(serve.faults);
  const ChosenValues chosen = chooseValues(values);
  DeviceSession session(module, chosen, err);
  ServeLog log(serve.quiet ? nullptr : &out);
  ServedDevices devices(session.session().driver(),
                        deviceValues(session, chosen, serve.force, err).entries(), options,
                        serve.devices, log);
  hart::Result<Front> front = openFront(devices.responder(), serve, log, err);
  if (!front) {
    err << "ddhost: " << front.error().message << "\n";
    return kExitFailure;
  }
  log.always(out, "serving " + devices.describe() + " " + front->where + "; Ctrl-C stops");
  asio::io_context signals;
  asio::signal_set stop(signals, SIGINT, SIGTERM);
  stop.async_wait([](std::error_code, int) {});
  signals.run();
  front->stop();
  log.always(out, serve.pty || !serve.serial.empty() ? "stopped; the line is closed"
                                                     : "stopped; every session closed");
  return kExitOk;
}

class ServeCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "serve",
        "Run the simulated transmitter as a HART-IP server (TCP and UDP), or on a serial line");
    serve_.hartIpOnly = {
        command->add_option("--port", serve_.port, "Port for TCP and UDP (0: any free port)")
            ->capture_default_str(),
        command->add_option("--listen", serve_.listen, "Address to listen on")
            ->capture_default_str()};
    command->add_option("--serial", serve_.serial,
                        "Put the transmitter on this serial port (a HART modem's) instead");
    command->add_flag("--pty", serve_.pty,
                      "Put the transmitter on a line of pseudo-terminals made for it and print "
                      "the paths the other parties open");
    serve_.ptyOnly = {
        command
            ->add_option("--taps", serve_.taps,
                         "With --pty: the line's taps for the other parties (masters, "
                         "listeners); every byte one sends reaches every other")
            ->check(CLI::Range(1, 16))
            ->capture_default_str(),
        command
            ->add_option("--line-speed", serve_.speed,
                         "With --pty: fast (bytes at once) or real (each byte its time on the "
                         "wire at --baud)")
            ->transform(CLI::CheckedTransformer(kLineSpeeds))
            ->default_str("fast")};
    addLineOptions(*command, serve_.line, true);
    command
        ->add_option("--devices", serve_.devices,
                     "Serve N transmitters at polling addresses 1 to N, each its own identity "
                     "(tags LOOP-01 ...), with their loop current fixed at 4 mA: a multi-drop "
                     "line, or one HART-IP server in front of the loop")
        ->check(CLI::Range(std::size_t{1}, simulator::kMaxDrops));
    command->add_option("--faults", serve_.faults,
                        "JSON faults: response_codes, busy, silent, corrupt, delay_ms, status");
    command->add_option("--seed", serve_.seed, "Seed of the measured value's curve")
        ->capture_default_str();
    command->add_flag("--quiet", serve_.quiet, "No line per request");
    command->add_flag("--force", serve_.force,
                      "Take values the device cannot hold (an enumeration value that is none of "
                      "its entries) with a warning");
    serve_.hartIpOnly.push_back(
        command
            ->add_option("--burst-period", serve_.burstPeriod,
                         "Seconds between the publish messages of a device in burst mode (a "
                         "serial line paces the burst frames itself)")
            ->check(CLI::Range(0.01, 3600.0))
            ->capture_default_str());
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
