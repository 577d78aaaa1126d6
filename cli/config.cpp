// `ddhost config save|diff|set|download`: configurations as files.

#include <vector>

#include "app/errors.h"
#include "cli/command.h"
#include "cli/config_verbs.h"

namespace ddhost {
namespace {

class ConfigCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    CLI::App* command = app.add_subcommand(
        "config",
        "Configurations as files: save the device's, compare two, edit one offline, download "
        "one to a device in the order the description implies");
    command->require_subcommand(1);
    verbs_.push_back(makeConfigSaveCommand());
    verbs_.push_back(makeConfigDiffCommand());
    verbs_.push_back(makeConfigSetCommand());
    verbs_.push_back(makeConfigDownloadCommand());
    for (const std::unique_ptr<Command>& verb : verbs_)
      defined_.push_back(verb->define(*command, global));
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    for (std::size_t i = 0; i < verbs_.size(); ++i)
      if (*defined_[i]) return verbs_[i]->run(out, err);
    throw UsageError("config needs a verb: save, diff, set or download");
  }

 private:
  std::vector<std::unique_ptr<Command>> verbs_;
  std::vector<CLI::App*> defined_;
};

}  // namespace

std::unique_ptr<Command> makeConfigCommand() {
  return std::make_unique<ConfigCommand>();
}

}  // namespace ddhost
