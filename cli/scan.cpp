// `ddhost scan`: which devices answer at which polling addresses.

#include "app/scan.h"

#include <cstdio>

#include "app/describe.h"
#include "app/device_session.h"
#include "app/errors.h"
#include "app/live_device.h"
#include "cli/command.h"
#include "platform/unlock_code.h"

namespace ddhost {
namespace {

struct ScanArgs {
  std::string addresses = "0-15";
  bool json = false;
};

std::string rangeText(int first, int last) {
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

// The columns of a row, the header's and a device's alike.
constexpr const char* kRowFormat = "%7s  %-14s %-18s %9s  %4s  %10s  %8s  %8s  %s";

void printHeader(std::ostream& out) {
  char line[160];
  std::snprintf(line, sizeof line, kRowFormat, "address", "manufacturer", "model", "device id",
                "HART", "device rev", "software", "hardware", "tag");
  out << line << "\n";
}

void printRow(std::ostream& out, const FoundDevice& found) {
  const hart::Identification& id = found.identity;
  const auto text = [](auto number) { return std::to_string(number); };
  char line[256];
  std::snprintf(line, sizeof line, kRowFormat, text(found.pollingAddress).c_str(),
                found.names.manufacturer.c_str(), found.names.model.c_str(),
                text(id.deviceId).c_str(), text(id.universalRevision).c_str(),
                text(id.deviceRevision).c_str(), text(id.softwareRevision).c_str(),
                text(id.hardwareRevision).c_str(), found.tag ? found.tag->c_str() : "-");
  out << line;
  if (!found.note.empty()) out << "  (" << found.note << ")";
  out << "\n";
  out.flush();
}

Json foundJson(const FoundDevice& found) {
  const hart::Identification& id = found.identity;
  return {{"address", found.pollingAddress},
          {"manufacturer_id", id.manufacturerId},
          {"manufacturer", found.names.manufacturer},
          {"device_type", id.deviceType},
          {"model", found.names.model},
          {"device_id", id.deviceId},
          {"universal_revision", id.universalRevision},
          {"device_revision", id.deviceRevision},
          {"software_revision", id.softwareRevision},
          {"hardware_revision", id.hardwareRevision},
          {"request_preambles", id.requestPreambles},
          {"tag", found.tag ? Json(*found.tag) : Json(nullptr)},
          {"note", found.note.empty() ? Json(nullptr) : Json(found.note)}};
}

int runScan(const ModuleOptions& module, const ValueOptions& valueOptions, const DeviceArgs& args,
            const ScanArgs& scan, std::ostream& out, std::ostream& err) {
  const auto [first, last] = addressRange(scan.addresses);
  const ChosenValues values = chooseValues(valueOptions);
  DeviceSession session(module, values, err);
  hostcomm::SessionHost host(session.session());
  connection::DeviceLink::Simulated simulated;
  simulated.driver = session.session().driver();
  simulated.values = values.values.entries();
  simulated.options.unlockCode = platform::deviceUnlockCode();
  std::unique_ptr<connection::DeviceLink> link = openLink(args, simulated, err);

  ScanOptions options;
  options.first = first;
  options.last = last;
  options.primaryMaster = !args.secondary;
  options.retry.timeout = args.replyTimeout(link->url());
  options.retry.retries = args.retries;
  const std::string range = rangeText(first, last);
  if (!scan.json) {
    out << "polling addresses " << range << " on " << link->url().text() << "\n";
    printHeader(out);
  }
  const connection::Progress bar = progressBar(err);
  const std::vector<FoundDevice> found =
      scanAddresses(link->transport(), host, connection::driverIdentity(session.information()),
                    options, [&](int address, const FoundDevice* device) {
                      if (device && !scan.json) printRow(out, *device);
                      if (bar)
                        bar(static_cast<std::size_t>(address - first + 1),
                            static_cast<std::size_t>(last - first + 1),
                            "polling address " + std::to_string(address));
                    });
  if (scan.json) {
    Json devices = Json::array();
    for (const FoundDevice& device : found) devices.push_back(foundJson(device));
    out << Json{{"device", link->url().text()},
                {"addresses", {first, last}},
                {"found", std::move(devices)}}
               .dump(2)
        << "\n";
  } else {
    out << found.size() << (found.size() == 1 ? " device" : " devices") << " at polling addresses "
        << range << "\n";
  }
  return found.empty() ? kExitFailure : kExitOk;
}

class ScanCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "scan", "Poll command 0 at each polling address and list the devices that answer");
    command
        ->add_option("--device", device_.url,
                     "The line or server to scan: serial:PATH, hart-ip://HOST[:PORT], "
                     "hart-ip+udp://HOST[:PORT] or sim")
        ->required();
    command
        ->add_option("--addresses", scan_.addresses,
                     "Polling addresses FIRST-LAST (HART 5 devices take 0-15, HART 6 and 7 "
                     "devices 0-63)")
        ->capture_default_str();
    command->add_flag("--json", scan_.json, "Print JSON");
    addLinkOptions(*command, device_);
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    return runScan(global_->moduleOptions(), values_.options(), device_, scan_, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  DeviceArgs device_;
  ScanArgs scan_;
};

}  // namespace

std::unique_ptr<Command> makeScanCommand() {
  return std::make_unique<ScanCommand>();
}

}  // namespace ddhost
