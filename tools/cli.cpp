#include <CLI/CLI.hpp>
#include <filesystem>
#include <system_error>
#include <vector>

#include "tools/command.h"
#include "tools/errors.h"

namespace ddhost {
namespace {

std::string executablePath(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.string();
  return argv0 ? std::string(argv0) : std::string();
}

std::vector<std::unique_ptr<Command>> allCommands() {
  std::vector<std::unique_ptr<Command>> commands;
#define DDHOST_COMMAND(factory) commands.push_back(factory());
#include "tools/commands.def"
#undef DDHOST_COMMAND
  return commands;
}

}  // namespace

ModuleOptions GlobalOptions::moduleOptions() const {
  ModuleOptions options;
  if (!module.empty()) options.module = module;
  options.executablePath = executablePath;
  return options;
}

ValueOptions ValueArgs::options() const {
  ValueOptions options;
  if (!file.empty()) options.valuesFile = file;
  options.noDefaults = noDefaults;
  return options;
}

void addModuleOption(CLI::App& command, std::string& module) {
  command.add_option("--module", module,
                     "Driver module to load (default: the one next to ddhost, else the one the "
                     "server registry names)");
}

void addValueOptions(CLI::App& command, ValueArgs& args) {
  command.add_option("--values", args.file,
                     "JSON object of variable name -> number | string | null laid over the "
                     "current values");
  command.add_flag("--no-defaults", args.noDefaults,
                   "Start with every variable empty instead of the default device configuration");
}

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "Loads the device-description driver module into an in-memory host and shows "
      "what it describes.",
      "ddhost"};
  app.require_subcommand(1);

  GlobalOptions global;
  global.executablePath = executablePath(argc > 0 ? argv[0] : nullptr);
  addModuleOption(app, global.module);

  std::vector<std::unique_ptr<Command>> commands = allCommands();
  std::vector<std::pair<CLI::App*, Command*>> defined;
  std::string names;
  for (const std::unique_ptr<Command>& command : commands) {
    CLI::App* sub = command->define(app, global);
    defined.emplace_back(sub, command.get());
    names += (names.empty() ? "" : ", ") + sub->get_name();
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::vector<std::string> extra = app.remaining();
    if (app.get_subcommands().empty() && !extra.empty() && !extra.front().starts_with("-")) {
      err << "ddhost: unknown command '" << extra.front() << "'; commands: " << names << "\n";
      return kExitUsage;
    }
    int code = app.exit(e, out, err);
    return code == 0 ? kExitOk : kExitUsage;
  }

  try {
    for (const auto& [sub, command] : defined)
      if (*sub) return command->run(out, err);
  } catch (const UsageError& e) {
    err << "ddhost: " << e.what() << "\n";
    return kExitUsage;
  } catch (const std::exception& e) {
    err << "ddhost: " << e.what() << "\n";
    return kExitFailure;
  }
  return kExitUsage;
}

}  // namespace ddhost
