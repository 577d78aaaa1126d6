#include <CLI/CLI.hpp>
#include <filesystem>
#include <system_error>

#include "tools/commands.h"
#include "tools/errors.h"
#include "tools/frame.h"
#include "tools/identity.h"
#include "tools/module_locator.h"
#include "tools/trace.h"

namespace ddhost {
namespace {

std::string executablePath(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.string();
  return argv0 ? std::string(argv0) : std::string();
}

void addModuleOption(CLI::App& command, std::string& module) {
  command.add_option("--module", module,
                     "Driver module to load (default: the one next to ddhost, else the one the "
                     "server registry names)");
}

void addValueOptions(CLI::App& command, std::string& valuesFile, bool& noDefaults) {
  command.add_option("--values", valuesFile,
                     "JSON object of variable name -> number | string | null laid over the "
                     "current values");
  command.add_flag("--no-defaults", noDefaults,
                   "Start with every variable empty instead of the default device configuration");
}

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "Loads the device-description driver module into an in-memory host and shows "
      "what it describes.",
      "ddhost"};
  app.require_subcommand(1);

  std::string module;
  bool json = false;
  std::string valuesFile;
  bool noDefaults = false;
  std::string registerModule;
  std::string menuName = "root_menu";
  std::string operation;
  std::string itemName;

  addModuleOption(app, module);

  CLI::App* info = app.add_subcommand(
      "info", "Identity of the device and of the driver, the module's version block and path");
  info->add_flag("--json", json, "Print JSON instead of text");
  addModuleOption(*info, module);

  CLI::App* reg =
      app.add_subcommand("register", "Register the driver module's classes in the server registry");
  reg->add_option("MODULE", registerModule, "Driver module (default: as for --module)");
  addModuleOption(*reg, module);

  CLI::App* unreg = app.add_subcommand(
      "unregister", "Remove the driver module's classes from the server registry");
  unreg->add_option("MODULE", registerModule, "Driver module (default: as for --module)");
  addModuleOption(*unreg, module);

  CLI::App* dump = app.add_subcommand(
      "dump", "Register every item, set the current values, compute every item and print it all");
  dump->add_flag("--json", json, "Print the stable JSON form instead of text");
  addValueOptions(*dump, valuesFile, noDefaults);
  addModuleOption(*dump, module);

  CLI::App* menu =
      app.add_subcommand("menu", "Show a menu tree as a host would, with current values");
  menu->add_option("NAME", menuName, "Menu to start from")->capture_default_str();
  addValueOptions(*menu, valuesFile, noDefaults);
  addModuleOption(*menu, module);

  CLI::App* trace = app.add_subcommand(
      "trace", "Run one data-model operation and print every host call it makes");
  trace->add_option("OPERATION", operation, "One of: " + traceOperationList())->required();
  trace->add_option("NAME", itemName, "Item name (not used by the Init operations)");
  trace->add_flag("--json", json, "Print the stable JSON form instead of text");
  addValueOptions(*trace, valuesFile, noDefaults);
  addModuleOption(*trace, module);

  FrameOptions frameOptions;
  std::string decodeCommand;
  CLI::App* frame = app.add_subcommand(
      "frame", "The request frame of a command with the current values, or a reply decoded");
  frame->add_option("COMMAND", frameOptions.command, "Command name or number");
  frame->add_option("--command", decodeCommand, "Command name or number (same as COMMAND)");
  frame->add_option("--transaction", frameOptions.transaction, "Transaction number");
  frame->add_option("--address", frameOptions.pollingAddress,
                    "Short frame to this polling address (default: the long address from the "
                    "identity values; polling address 0 for command 0)");
  frame->add_option("--decode", frameOptions.decodeHex, "A captured frame (hex) to decode");
  addValueOptions(*frame, valuesFile, noDefaults);
  addModuleOption(*frame, module);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::vector<std::string> extra = app.remaining();
    if (app.get_subcommands().empty() && !extra.empty() && !extra.front().starts_with("-")) {
      err << "ddhost: unknown command '" << extra.front()
          << "'; commands: info, register, unregister, dump, menu, trace, frame\n";
      return kExitUsage;
    }
    int code = app.exit(e, out, err);
    return code == 0 ? kExitOk : kExitUsage;
  }

  ModuleOptions moduleOptions;
  if (!module.empty()) moduleOptions.module = module;
  moduleOptions.executablePath = executablePath(argc > 0 ? argv[0] : nullptr);
  ValueOptions valueOptions;
  if (!valuesFile.empty()) valueOptions.valuesFile = valuesFile;
  valueOptions.noDefaults = noDefaults;

  try {
    if (*dump) return runDump(moduleOptions, valueOptions, json, out, err);
    if (*menu) return runMenu(moduleOptions, valueOptions, menuName, out, err);
    if (*frame) {
      if (frameOptions.command.empty()) frameOptions.command = decodeCommand;
      if (frameOptions.command.empty()) throw UsageError("frame needs a COMMAND");
      return runFrame(moduleOptions, valueOptions, frameOptions, out, err);
    }
    if (*trace) {
      bool known = false;
      for (std::string_view op : traceOperations()) known = known || op == operation;
      if (!known)
        throw UsageError("unknown operation '" + operation +
                         "'; valid operations: " + traceOperationList());
      if (itemName.empty() && !isInitOperation(operation))
        throw UsageError(operation + " needs the NAME of an item");
      return runTrace(moduleOptions, valueOptions, operation, itemName, json, out, err);
    }
    if (!registerModule.empty()) moduleOptions.module = registerModule;
    std::string path = locateDriverModule(moduleOptions.module, moduleOptions.executablePath);
    if (*info) return runInfo(path, json, out, err);
    if (*reg) return runRegister(path, out, err);
    if (*unreg) return runUnregister(path, out, err);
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
