// `ddhost register` and `ddhost unregister`: the module's self-registration exports, and the
// removal of the entries of a module file that is gone.
#include <filesystem>
#include <stdexcept>

#include "app/errors.h"
#include "app/module_locator.h"
#include "cli/command.h"
#include "platform/module_loader.h"
#include "platform/server_registry.h"
#include "resources/module_identity.h"

namespace ddhost {
namespace {

void printEntries(const platform::ServerEntries& entries, std::ostream& out) {
  for (const std::string& line : entries.lines()) out << "  " << line << '\n';
}

// Where the registry is and how to choose another, for the commands' help.
std::string registryHelp() {
  std::string now;
  try {
    now = platform::ServerRegistry::defaultFile().string();
  } catch (const std::exception& e) {
    now = std::string("(none: ") + e.what() + ")";
  }
  return "Server registry: " + now +
         "\nIt is $TARN_SERVER_REGISTRY when that is set, else tarn/server-registry under "
         "$XDG_DATA_HOME, else ~/.local/share/tarn/server-registry. Set TARN_SERVER_REGISTRY "
         "to use another file.";
}

// register and unregister: the module is the positional argument, else as for --module.
class RegistrationCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(name(), description());
    command->add_option("MODULE", module_, "Driver module (default: as for --module)");
    addModuleOption(*command, global.module);
    command->footer(registryHelp() + "\n\n" + command->get_footer());
    return command;
  }

 protected:
  virtual const char* name() const = 0;
  virtual const char* description() const = 0;
  ModuleOptions module() const {
    ModuleOptions options = global_->moduleOptions();
    if (!module_.empty()) options.module = module_;
    return options;
  }

 private:
  GlobalOptions* global_ = nullptr;
  std::string module_;
};

class RegisterCommand final : public RegistrationCommand {
 public:
  int run(std::ostream& out, std::ostream&) override {
    const ModuleOptions options = module();
    const platform::ServerRegistry registry = platform::ServerRegistry::user();
    platform::LoadedModule loaded(locateDriverModule(options.module, options.executablePath));
    loaded.registerServer();
    out << "Registered " << loaded.path() << " in " << registry.file().string() << ":\n";
    printEntries(registry.moduleEntries(loaded.path(), resources::kClassIds), out);
    return kExitOk;
  }

 private:
  const char* name() const override { return "register"; }
  const char* description() const override {
    return "Register the driver module's classes in the server registry";
  }
};

class UnregisterCommand final : public RegistrationCommand {
 public:
  int run(std::ostream& out, std::ostream& err) override {
    const ModuleOptions options = module();
    const platform::ServerRegistry registry = platform::ServerRegistry::user();
    const std::string path = locateDriverModuleOrStale(options.module, options.executablePath);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return removeGone(registry, path, out);

    platform::LoadedModule loaded(path);
    const platform::ServerEntries before =
        registry.moduleEntries(loaded.path(), resources::kClassIds);
    loaded.unregisterServer();
    if (!registry.moduleEntries(loaded.path(), resources::kClassIds).empty()) {
      err << "ddhost: entries of " << loaded.path() << " are still registered in "
          << registry.file().string() << "\n";
      return kExitFailure;
    }
    if (before.empty()) {
      out << "Nothing of " << loaded.path() << " was registered in " << registry.file().string()
          << ".\n";
    } else {
      out << "Unregistered " << loaded.path() << " from " << registry.file().string()
          << "; removed:\n";
      printEntries(before, out);
    }
    return kExitOk;
  }

 private:
  const char* name() const override { return "unregister"; }
  const char* description() const override {
    return "Remove the driver module's classes from the server registry (also of a module file "
           "that no longer exists)";
  }

  // The module cannot unregister itself when its file is gone: its entries are found by the
  // identifiers of its classes and type library and the path they name.
  static int removeGone(platform::ServerRegistry registry, const std::string& path,
                        std::ostream& out) {
    const platform::ServerEntries removed = registry.removeModule(path, resources::kClassIds);
    if (removed.empty())
      throw std::runtime_error("driver module not found: " + path +
                               "; nothing of it is registered in " + registry.file().string());
    out << "The driver module " << path << " no longer exists; removed its entries from "
        << registry.file().string() << ":\n";
    printEntries(removed, out);
    return kExitOk;
  }
};

}  // namespace

std::unique_ptr<Command> makeRegisterCommand() {
  return std::make_unique<RegisterCommand>();
}

std::unique_ptr<Command> makeUnregisterCommand() {
  return std::make_unique<UnregisterCommand>();
}

}  // namespace ddhost
