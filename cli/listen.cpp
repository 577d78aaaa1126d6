// `ddhost listen`: a line analyser on a serial line; it never sends.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>

#include "app/describe.h"
#include "app/device_session.h"
#include "app/errors.h"
#include "app/heard_frame.h"
#include "app/live_device.h"
#include "cli/command.h"
#include "cli/interrupt.h"
#include "transport/line_listener.h"
#include "transport/serial_port.h"

namespace ddhost {
namespace {

// How often the listener looks whether Ctrl-C ended it, while the line is silent.
constexpr std::chrono::milliseconds kInterruptCheck{100};

struct ListenArgs {
  bool json = false;
  std::size_t count = 0;  // 0: until Ctrl-C
};

// "15:57:34.120", local time.
std::string clockText(std::chrono::system_clock::time_point at) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 1000;
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(millis));
  return std::string(text) + fraction;
}

// "primary master to polling address 1" for a request, the other way round for a reply.
std::string partiesText(const HeardFrame& heard) {
  if (heard.device.empty()) return {};
  const bool request = heard.type == hart::FrameType::Request;
  std::string text =
      request ? heard.master + " to " + heard.device : heard.device + " to " + heard.master;
  if (heard.burstMode) text += " (burst mode)";
  return text;
}

void printText(std::ostream& out, const HeardFrame& heard) {
  out << clockText(heard.at) << " " << (heard.broken ? "broken " : "") << heard.direction;
  const std::string parties = partiesText(heard);
  if (!parties.empty()) out << ", " << parties;
  out << ":";
  if (heard.command) {
    out << " command " << *heard.command;
    if (!heard.commandName.empty()) out << " " << heard.commandName;
    out << ", " << heard.dataBytes << " data bytes,";
  }
  out << " " << heard.preambles << " preambles";
  if (heard.broken) {
    out << ": " << *heard.broken << "\n";
    return;
  }
  out << ", check byte " << heard.check << "\n";
  if (heard.deviceStatus)
    out << "  response " << heard.response << "; device status: " << heard.status << "\n";
  for (const FrameField& field : heard.fields) printField(out, field);
  if (!heard.undecoded.empty()) out << "  (not decoded: " << heard.undecoded << ")\n";
}

Json optionalJson(const std::optional<int>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json heardJson(const HeardFrame& heard) {
  Json fields = Json::array();
  for (const FrameField& field : heard.fields)
    fields.push_back(
        {{"label", field.label}, {"bytes", hart::toHex(field.bytes)}, {"meaning", field.meaning}});
  const auto text = [](const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); };
  return {{"time", clockText(heard.at)},
          {"direction", heard.direction},
          {"master", text(heard.master)},
          {"device", text(heard.device)},
          {"burst_mode", heard.burstMode},
          {"command", optionalJson(heard.command)},
          {"name", text(heard.commandName)},
          {"data_bytes", heard.dataBytes},
          {"preambles", heard.preambles},
          {"broken", heard.broken ? Json(*heard.broken) : Json(nullptr)},
          {"check", text(heard.check)},
          {"response_code", optionalJson(heard.responseCode)},
          {"response", text(heard.response)},
          {"device_status", optionalJson(heard.deviceStatus)},
          {"status", text(heard.status)},
          {"fields", std::move(fields)},
          {"undecoded", text(heard.undecoded)},
          {"bytes", hart::toHex(heard.bytes)}};
}

int runListen(const ModuleOptions& module, const ValueOptions& valueOptions, const DeviceArgs& args,
              const ListenArgs& listen, std::ostream& out, std::ostream& err) {
  const connection::DeviceUrl url = args.parsedUrl();
  if (url.kind != connection::DeviceUrl::Kind::Serial)
    throw UsageError("listen hears a serial line (serial:PATH), not " + url.text());
  DeviceSession session(module, chooseValues(valueOptions), err);
  hostcomm::SessionHost host(session.session());
  FrameDecoder decoder(host);

  transport::LineSettings line;
  line.baud = args.baud;
  hart::Result<std::unique_ptr<transport::SerialPort>> port =
      transport::SerialPort::open(url.path, line);
  if (!port)
    throw connection::DeviceError("cannot open " + url.text() + ": " + port.error().message);
  for (const std::string& limit : (*port)->limits())
    err << "ddhost: warning: " << url.path << " " << limit << "\n";
  const hart::timing::LinkTimes times = hart::timing::LinkTimes::of(args.baud, true);
  transport::LineListener listener(**port, times.gap);

  InterruptScope interrupt;
  err << "listening to " << url.path << " at " << args.baud << " bit/s; Ctrl-C ends" << std::endl;
  std::size_t heard = 0;
  while (!InterruptScope::interrupted() && (listen.count == 0 || heard < listen.count)) {
    hart::Result<std::vector<hart::Reception>> frames =
        listener.listen(transport::Clock::now() + kInterruptCheck);
    if (!frames) throw connection::DeviceError("the line failed: " + frames.error().message);
    const auto at = std::chrono::system_clock::now();
    for (const hart::Reception& reception : *frames) {
      const HeardFrame frame = decoder.decode(reception, at);
      if (listen.json)
        out << heardJson(frame).dump() << "\n";
      else
        printText(out, frame);
      out.flush();
      if (!out) return kExitFailure;  // the command line reports the output
      if (++heard == listen.count) break;
    }
  }
  return kExitOk;
}

class ListenCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "listen",
        "Hear every frame on a serial line and show it decoded, never sending, until Ctrl-C");
    command->add_option("--device", device_.url, "The line: serial:PATH")->required();
    addLineOptions(*command, device_, false);
    command->add_flag("--json", listen_.json, "One JSON object per frame, one a line");
    command->add_option("--count", listen_.count, "Stop after this many frames (0: never)")
        ->check(CLI::Range(std::size_t{0}, std::numeric_limits<std::size_t>::max()))
        ->capture_default_str();
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    return runListen(global_->moduleOptions(), values_.options(), device_, listen_, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  DeviceArgs device_;
  ListenArgs listen_;
};

}  // namespace

std::unique_ptr<Command> makeListenCommand() {
  return std::make_unique<ListenCommand>();
}

}  // namespace ddhost
