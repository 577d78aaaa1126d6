// `ddhost config save|diff|set|download`: configurations as files.

#include <vector>

#include "connection/value_input.h"
#include "tools/command.h"
#include "tools/config_file.h"
#include "tools/config_verbs.h"
#include "tools/errors.h"
#include "tools/value_text.h"

namespace ddhost {
namespace {

class ConfigCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    CLI::App* command = app.add_subcommand(
        "config",
        "Configurations as files: save the device's, compare two, edit one offline, download "
        "one to a device in the order the description implies");
    // Exactly one verb must follow `config`.
    command->require_subcommand(1);
    verbs_.push_back(makeConfigSaveCommand());
    verbs_.push_back(makeConfigDiffCommand());
    verbs_.push_back(makeConfigSetCommand());
    verbs_.push_back(makeConfigDownloadCommand());
    // defined_[i] holds the subcommand of verbs_[i]; run depends on this index pairing to find the
    // chosen verb.
    for (const std::unique_ptr<Command>& verb : verbs_)
      defined_.push_back(verb->define(*command, global));
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    for (std::size_t i = 0; i < verbs_.size(); ++i)
      if (*defined_[i]) return verbs_[i]->run(out, err);
    // Reached when no verb was parsed; as a UsageError it exits with code 2.
    throw UsageError("config needs a verb: save, diff, set or download");
  }

 private:
  std::vector<std::unique_ptr<Command>> verbs_;
  std::vector<CLI::App*> defined_;
};

}  // namespace

configuration::ShownValue shownWithUnit() {
  return [](refhost::Session& session, const std::string& name, const platform::Variant& value) {
    const auto* variable = refhost::impl<refhost::Variable>(session.computeVariable(name));
    // A name that does not compute to a variable falls back to the variant's own description.
    if (!variable) return value.describe();
    const std::string unit = unitText(session, name);
    // The unit is appended after a space only when it is nonempty: "12.5" with unit "mA" gives
    // "12.5 mA", and with no unit just "12.5".
    return shownValue(*variable, value) + (unit.empty() ? "" : " " + unit);
  };
}

configuration::Configuration uploadConfiguration(DeviceSession& session, LiveDevice& live,
                                                 std::ostream& err) {
  // The upload happens first, so the header and capture describe values read from the device.
  const connection::ReadReport report = live.device().upload(progressBar(err));
  configuration::Header header = configuration::headerFor(
      session.session(), live.device().identity(),
      connection::driverIdentity(session.information()), toolVersion(), live.url().text());
  return configuration::capture(session.session(), report, std::move(header));
}

std::string titles(refhost::Session& session, const std::vector<std::string>& names) {
  std::string text;
  // The separator is added only before entries after the first. Three names give "t1, t2, t3", and
  // an empty list gives an empty string.
  for (const std::string& name : names)
    text += (text.empty() ? "" : ", ") + connection::variableTitle(session, name);
  return text;
}

std::unique_ptr<Command> makeConfigCommand() {
  return std::make_unique<ConfigCommand>();
}

}  // namespace ddhost
