// `ddhost write NAME VALUE`: one value written to the device with the description's checks.

#include "app/describe.h"
#include "app/device_changes.h"
#include "app/device_session.h"
#include "app/errors.h"
#include "app/item_names.h"
#include "app/live_device.h"
#include "app/value_text.h"
#include "cli/command.h"
#include "connection/connected_device.h"

namespace ddhost {
namespace {

// How to open a device that came back locked, or that refused a write as locked.
std::string unlockAdvice(const DeviceArgs& args) {
  return "open it with its access code: ddhost run " + std::string(kUnlockMethod) + " --device " +
         args.url;
}

int runWrite(const ModuleOptions& module, const ValueOptions& valueOptions, const DeviceArgs& args,
             const std::string& name, const std::string& text, bool verbose, std::ostream& out,
             std::ostream& err) {
  const auto known = [&](DeviceSession& session) {
    requireItem(session.session(), name, host::ItemKind::Variable);
  };
  const auto write = [&](DeviceSession& session, LiveDevice& live) {
    // What was written, and a restart, are said before the re-reads wait for the device.
    live.device().setAfterWrite([&](const connection::WriteReport& written) {
      out << "wrote with " << written.route << ": response " << written.sent.response() << "\n";
      out << "  " << variableLine(session.session(), name) << "\n";
      if (written.restart)
        out << "the device restarts after " << *written.restart
            << "; waiting for it to answer again (at most " << written.restartWaitSeconds
            << " s)\n";
      out.flush();
    });
    const connection::WriteReport report = live.device().write(name, text);
    if (!report.sent.accepted) {
      err << "ddhost: the device refused the write of " << name << " with " << report.route
          << ": response " << report.sent.response() << "; nothing was stored\n";
      if (refusedAsLocked(report.sent))
        err << "ddhost: the device is locked; " << unlockAdvice(args) << "\n";
      return kExitFailure;
    }
    const WriteEffects effects = writeEffects(session.session(), report);
    if (!effects.changed.empty()) {
      out << "changed with it:\n";
      for (const Change& change : effects.changed)
        out << "  " << change.title << ": " << change.before << " → " << change.after << "\n";
    }
    if (!effects.others.empty()) {
      if (verbose) {
        out << "read again, unchanged or not shown:\n";
        for (const std::string& again : effects.others)
          out << "  " << variableLine(session.session(), again) << "\n";
      } else {
        out << "read again besides: " << effects.others.size()
            << (effects.others.size() == 1 ? " value" : " values")
            << " unchanged or not shown (--verbose lists them)\n";
      }
    }
    if (report.locked.value_or(false))
      out << "the device came back locked: it refuses writes (\"Access restricted\"); "
          << unlockAdvice(args) << "\n";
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
    addStoreJournal(*command, device_, store_);
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    return runWrite(global_->moduleOptions(), values_.options(), device_, name_, value_,
                    global_->verbose, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  DeviceArgs device_;
  std::string store_;  // --store: the plant store (the default one when empty)
  std::string name_;
  std::string value_;
};

}  // namespace

std::unique_ptr<Command> makeWriteCommand() {
  return std::make_unique<WriteCommand>();
}

}  // namespace ddhost
