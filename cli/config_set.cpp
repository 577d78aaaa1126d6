// `ddhost config set FILE NAME VALUE`: one value of a configuration file changed offline, with
// the checks of `ddhost write` under the file's own values.

#include "app/config_file.h"
#include "app/errors.h"
#include "cli/config_verbs.h"
#include "connection/transactions.h"
#include "connection/value_input.h"
#include "hostcomm/session_host.h"

namespace ddhost {
namespace {

class ConfigSetCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "set",
        "Change one value of a configuration file offline: read and checked as `ddhost write` "
        "does (type, range, enumeration, handling, validity) under the file's own values");
    command->add_option("FILE", file_, "The configuration file, rewritten in place")->required();
    command->add_option("NAME", name_, "Variable to set")->required();
    command
        ->add_option("VALUE", value_,
                     "The value: a number, an enumeration's description (any language) or "
                     "value, a text, or a date as YYYY-MM-DD")
        ->required();
    addModuleOption(*command, global.module);
    return command;
  }

  int run(std::ostream& out, std::ostream& err) override {
    configuration::Configuration file = loadConfiguration(file_);
    DeviceSession session(global_->moduleOptions(), chooseValues({}), err);
    refhost::Session& s = session.session();
    if (!s.findItem(name_, host::ItemKind::Variable))
      throw UsageError("no variable named '" + name_ + "'");
    if (configuration::isWithheld(name_))
      throw UsageError(connection::variableTitle(s, name_) +
                       " is never held in a configuration file");
    hostcomm::SessionHost host(s);
    if (!connection::carrying(connection::enumerateBindings(host, connection::kOperationWrite),
                              name_))
      throw UsageError(connection::variableTitle(s, name_) +
                       " cannot be written: no write command of the description carries it");

    platform::Variant value;
    std::vector<std::string> nowRefused;
    {
      // The file's own configuration: its values, and nothing invented for its unknown ones.
      configuration::ValuesScope scope(s);
      scope.set(file.values);
      for (const auto& [name, why] : file.unknown) scope.set(name, platform::Variant());
      try {
        connection::checkEditable(s, name_);
        value = connection::parseValue(s, name_, value_);
      } catch (const connection::InputError& e) {
        throw UsageError(e.what());
      }
      // What the change makes of the file's other values.
      scope.set(name_, value);
      for (const auto& [name, held] : file.values) {
        if (name == name_ || !s.findItem(name, host::ItemKind::Variable)) continue;
        try {
          connection::checkedValue(s, name, held);
        } catch (const connection::InputError& e) {
          nowRefused.push_back(e.what());
        }
      }
      out << "set " << connection::variableTitle(s, name_) << " = "
          << shownWithUnit()(s, name_, value) << " in " << file_ << "\n";
    }
    file.set(s, name_, value);
    if (file.header) file.header->edited = configuration::utcNow();
    saveConfiguration(file, file_, out);
    for (const std::string& refused : nowRefused)
      err << "ddhost: warning: with this value, " << refused << "\n";
    return kExitOk;
  }

 private:
  GlobalOptions* global_ = nullptr;
  std::string file_;
  std::string name_;
  std::string value_;
};

}  // namespace

std::unique_ptr<Command> makeConfigSetCommand() {
  return std::make_unique<ConfigSetCommand>();
}

}  // namespace ddhost
