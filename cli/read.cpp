// `ddhost read [NAME ...]`: variables read from the device with the fewest transactions.

#include "app/describe.h"
#include "app/device_session.h"
#include "app/errors.h"
#include "app/item_names.h"
#include "app/live_device.h"
#include "app/value_text.h"
#include "cli/command.h"
#include "connection/connected_device.h"

namespace ddhost {
namespace {

int runRead(const ModuleOptions& module, const ValueOptions& valueOptions, const DeviceArgs& args,
            const std::vector<std::string>& names, bool json, bool verbose, std::ostream& out,
            std::ostream& err) {
  const auto known = [&](DeviceSession& session) {
    for (const std::string& name : names)
      requireItem(session.session(), name, host::ItemKind::Variable);
  };
  const auto show = [&](DeviceSession& session, LiveDevice& live) {
    const connection::ReadReport report = names.empty()
                                              ? live.device().upload(progressBar(err))
                                              : live.device().read(names, progressBar(err));
    // Without names, the values that stayed unknown are one line, as menu says it.
    const bool everything = names.empty();
    std::vector<std::string> shown = names;
    if (everything) {
      for (const std::string& name : report.stored) shown.push_back(name);
      if (verbose)
        for (const auto& [name, why] : report.unknown) shown.push_back(name);
    }
    if (json) {
      Json document = Json::object();
      for (const std::string& name : shown)
        document[name] = exportedValue(name, session.session().value(name));
      out << document.dump(2) << "\n";
    } else {
      for (const std::string& name : shown) out << variableLine(session.session(), name) << "\n";
    }
    if (everything && !verbose) {
      noteUnknown(report, err, "--verbose lists them with the reasons");
      return kExitOk;
    }
    for (const auto& [name, why] : report.unknown)
      err << "ddhost: " << name << " stayed unknown: " << why << "\n";
    return kExitOk;
  };
  return onDevice(module, valueOptions, args, err, known, show);
}

class ReadCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "read", "Read variables (or every readable one) from the device and show them");
    command->add_option("NAME", names_, "Variables to read (default: every readable one)");
    command->add_flag("--json", json_, "Print a JSON object of name -> value");
    addDeviceOptions(*command, device_, true);
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    return runRead(global_->moduleOptions(), values_.options(), device_, names_, json_,
                   global_->verbose, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  DeviceArgs device_;
  std::vector<std::string> names_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> makeReadCommand() {
  return std::make_unique<ReadCommand>();
}

}  // namespace ddhost
