// `ddhost config diff A B`: what differs between two configuration files, or a file and a
// device; exit 0 when nothing does, 1 when something does.

#include "app/config_file.h"
#include "app/errors.h"
#include "cli/config_verbs.h"

namespace ddhost {
namespace {

// Trouble (bad input, a device out of reach) must not read as "different".
constexpr int kExitTrouble = 2;

struct Side {
  std::string name;  // the file name or the device's address
  configuration::Configuration configuration;
};

std::string headline(const Side& side) {
  const auto& header = side.configuration.header;
  return side.name + (header ? ": " + header->describe() : ": no configuration header");
}

class ConfigDiffCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "diff",
        "Compare two configurations (two files, or a file and --device): the settings that "
        "differ, as a person sees them; exit 0 when equal, 1 when different, 2 on trouble");
    command->add_option("FILES", files_, "One or two configuration files")->expected(1, 2);
    command->add_flag("--all", all_,
                      "Compare every variable either side holds, not only the settings (the "
                      "values a read brings and a write carries)");
    addDeviceOptions(*command, device_, false);
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    return command;
  }

  int run(std::ostream& out, std::ostream& err) override {
    if (files_.size() + (device_.given() ? 1 : 0) != 2)
      throw UsageError("diff compares two configurations: two files, or one file and --device");
    try {
      return compare(out, err);
    } catch (const UsageError&) {
      throw;
    } catch (const std::exception& e) {
      err << "ddhost: " << e.what() << "\n";
      return kExitTrouble;
    }
  }

 private:
  int compare(std::ostream& out, std::ostream& err) {
    std::vector<Side> sides;
    for (const std::string& file : files_) sides.push_back({file, loadConfiguration(file)});
    return withDevice([&] {
      const ChosenValues values = chooseValues(values_.options());
      DeviceSession session(global_->moduleOptions(), values, err);
      std::unique_ptr<LiveDevice> live;
      if (device_.given()) {
        live = std::make_unique<LiveDevice>(session, device_, values, err);
        sides.push_back({live->url().text(), uploadConfiguration(session, *live, err)});
      }
      hostcomm::SessionHost offline(session.session());
      hostcomm::SessionHost& host = live ? live->host() : offline;
      const std::vector<configuration::Difference> differences = configuration::compare(
          host, sides[0].configuration, sides[1].configuration, all_, shownWithUnit());
      if (differences.empty()) {
        out << "no difference between " << sides[0].name << " and " << sides[1].name << "\n";
        return kExitOk;
      }
      out << "--- " << headline(sides[0]) << "\n+++ " << headline(sides[1]) << "\n";
      for (const configuration::Difference& d : differences)
        out << d.title << "\n  - " << d.a.shown << "\n  + " << d.b.shown << "\n";
      out << differences.size()
          << (differences.size() == 1 ? " variable differs\n" : " variables differ\n");
      return kExitFailure;
    });
  }

  GlobalOptions* global_ = nullptr;
  std::vector<std::string> files_;
  bool all_ = false;
  ValueArgs values_;
  DeviceArgs device_;
};

}  // namespace

std::unique_ptr<Command> makeConfigDiffCommand() {
  return std::make_unique<ConfigDiffCommand>();
}

}  // namespace ddhost
