// `ddhost config save --device URL -o FILE`: the device's configuration as a file.

#include "app/config_file.h"
#include "app/errors.h"
#include "cli/config_verbs.h"

namespace ddhost {
namespace {

class ConfigSaveCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "save",
        "Upload every value of the device and write it as a configuration file (also a values "
        "file); the variables no read brought back are listed as unknown in its header");
    command->add_option("-o,--output", file_, "The file to write (- for the standard output)")
        ->required();
    addDeviceOptions(*command, device_, true);
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    return command;
  }

  int run(std::ostream& out, std::ostream& err) override {
    const auto save = [&](DeviceSession& session, LiveDevice& live) {
      const configuration::Configuration saved = uploadConfiguration(session, live, err);
      saveConfiguration(saved, file_, out);
      std::ostream& note = file_ == "-" ? err : out;
      note << "saved " << saved.values.size() << " values and " << saved.readings.size()
           << " readings of " << saved.header->describe() << " to " << file_ << "\n";
      if (!saved.unknown.empty())
        note << saved.unknown.size()
             << " variables stayed unknown; the file lists them with the reasons\n";
      return kExitOk;
    };
    return onDevice(global_->moduleOptions(), values_.options(), device_, err, save);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  DeviceArgs device_;
  std::string file_;
};

}  // namespace

std::unique_ptr<Command> makeConfigSaveCommand() {
  return std::make_unique<ConfigSaveCommand>();
}

}  // namespace ddhost
