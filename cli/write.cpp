// `ddhost write NAME VALUE`: one value written to the device with the description's checks.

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

int runWrite(const ModuleOptions& module, const ValueOptions& valueOptions, const DeviceArgs& args,
             const std::string& name, const std::string& text, std::ostream& out,
             std::ostream& err) {
  const auto known = [&](DeviceSession& session) {
    requireItem(session.session(), name, host::ItemKind::Variable);
  };
  const auto write = [&](DeviceSession& session, LiveDevice& live) {
    const connection::WriteReport report = live.device().write(name, text);
    if (!report.sent.accepted) {
      err << "ddhost: the device refused the write of " << name << " with " << report.route
          << ": response " << report.sent.response() << "; nothing was stored\n";
      return kExitFailure;
    }
    out << "wrote with " << report.route << ": response " << report.sent.response() << "\n";
    out << "  " << variableLine(session.session(), name) << "\n";
    if (!report.refreshed.stored.empty() || !report.refreshed.unknown.empty()) {
      out << "read again (refresh relations):\n";
      for (const std::string& again : report.refreshed.stored)
        out << "  " << variableLine(session.session(), again) << "\n";
      if (!report.refreshed.unknown.empty()) {
        std::string names;
        for (const auto& entry : report.refreshed.unknown)
          names += (names.empty() ? "" : ", ") + entry.first;
        out << "  (" << report.refreshed.unknown.size()
            << " stayed unknown, not valid in the device's configuration or refused: " << names
            << ")\n";
      }
    }
    return kExitOk;
  };
  return onDevice(module, valueOptions, args, err, known, write);
}

class WriteCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "write",
        "Write one value to the device: checked against the variable's type, range, handling "
        "and validity, sent with the write command the description gives, then the refresh "
        "relations re-read");
    command->add_option("NAME", name_, "Variable to write")->required();
    command
        ->add_option("VALUE", value_,
                     "The value: a number, an enumeration's description (any language) or "
                     "value, a text, or a date as YYYY-MM-DD")
        ->required();
    addDeviceOptions(*command, device_, true);
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    return runWrite(global_->moduleOptions(), values_.options(), device_, name_, value_, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  DeviceArgs device_;
  std::string name_;
  std::string value_;
};

}  // namespace

std::unique_ptr<Command> makeWriteCommand() {
  return std::make_unique<WriteCommand>();
}

}  // namespace ddhost
