#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <system_error>
#include <vector>

#include "app/errors.h"
#include "cli/command.h"
#include "plant/audit.h"

namespace ddhost {
namespace {

constexpr int kLastPollingAddress = 63;

constexpr const char* kDefaultStoreText =
    "(default: plant.sqlite in $XDG_DATA_HOME/ddhost, else in ~/.local/share/ddhost)";

std::string executablePath(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.string();
  return argv0 ? std::string(argv0) : std::string();
}

std::vector<std::unique_ptr<Command>> allCommands() {
  std::vector<std::unique_ptr<Command>> commands;
#define DDHOST_COMMAND(factory) commands.push_back(factory());
#include "cli/commands.def"
#undef DDHOST_COMMAND
  return commands;
}

// Output that never reached its reader (a full disk, a closed pipe) fails the command.
int checkOutput(std::ostream& out, std::ostream& err, int code) {
  errno = 0;
  out.flush();
  if (out) return code;
  const int why = errno;
  err << "ddhost: cannot write the output" << (why ? std::string(": ") + std::strerror(why) : "")
      << "\n";
  return code == kExitOk ? kExitFailure : code;
}

}  // namespace

std::pair<int, int> addressRange(const std::string& text) {
  static const std::regex kRange(R"((\d{1,2})(?:-(\d{1,2}))?)");
  std::smatch match;
  if (std::regex_match(text, match, kRange)) {
    const int first = std::stoi(match[1]);
    const int last = match[2].matched ? std::stoi(match[2]) : first;
    if (first <= last && last <= kLastPollingAddress) return {first, last};
  }
  throw UsageError("--addresses takes polling addresses FIRST-LAST (or one) within 0-" +
                   std::to_string(kLastPollingAddress) + ", not \"" + text + "\"");
}

ModuleOptions GlobalOptions::moduleOptions() const {
  ModuleOptions options;
  if (!module.empty()) options.module = module;
  options.executablePath = executablePath;
  return options;
}

ValueOptions ValueArgs::options() const {
  ValueOptions options;
  if (given && given->count() > 0 && file.empty())
    throw UsageError("--values needs the name of a values file");
  if (!file.empty()) options.valuesFile = file;
  options.noDefaults = noDefaults;
  return options;
}

void addStoreOption(CLI::App& command, std::string& url) {
  command.add_option("--store", url,
                     std::string("The plant store: postgresql://... (a PostgreSQL database), or "
                                 "an SQLite file ") +
                         kDefaultStoreText);
}

void addStoreJournal(CLI::App& command, DeviceArgs& args, std::string& url) {
  std::string program = command.get_name();
  for (const CLI::App* parent = command.get_parent(); parent; parent = parent->get_parent())
    program = parent->get_name() + " " + program;
  command.add_option("--store", url,
                     "The store whose audit trail records every change made to the device: "
                     "postgresql://... or an SQLite file " +
                         std::string(kDefaultStoreText));
  args.journal = std::make_shared<plant::StoreJournal>(program, &url);
}

void addModuleOption(CLI::App& command, std::string& module) {
  command.add_option("--module", module,
                     "Driver module to load (default: the one next to ddhost, else the one the "
                     "server registry names)");
}

void addValueOptions(CLI::App& command, ValueArgs& args) {
  // An optional argument, so that "--values", "--values=" and "--values ''" all reach the same
  // usage error instead of a file name that is silently empty.
  args.given = command
                   .add_option("--values", args.file,
                               "JSON object of variable name -> number | string | null laid "
                               "over the current values")
                   ->expected(0, 1);
  command.add_flag("--no-defaults", args.noDefaults,
                   "Start with every variable empty instead of the default device configuration");
}

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "Loads the device-description driver module into an in-memory host and shows "
      "what it describes.",
      "ddhost"};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("ddhost ") + TARN_VERSION);
  // Inherited by every subcommand defined below: the exit codes under each help, and the
  // top-level options (--verbose) accepted after the subcommand too.
  app.footer(kExitCodesHelp);
  app.fallthrough();

  GlobalOptions global;
  global.executablePath = executablePath(argc > 0 ? argv[0] : nullptr);
  addModuleOption(app, global.module);
  app.add_flag("--verbose", global.verbose,
               "Show the result code and the source of a failure after its message");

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
    return checkOutput(out, err, app.exit(e, out, err) == 0 ? kExitOk : kExitUsage);
  }

  int code = kExitUsage;
  try {
    for (const auto& [sub, command] : defined)
      if (*sub) code = command->run(out, err);
  } catch (const UsageError& e) {
    err << "ddhost: " << e.what() << "\n";
    code = kExitUsage;
  } catch (const std::exception& e) {
    err << "ddhost: " << failureText(e, global.verbose) << "\n";
    code = kExitFailure;
  }
  return checkOutput(out, err, code);
}

void addDeviceOptions(CLI::App& command, DeviceArgs& args, bool required) {
  CLI::Option* device = command.add_option(
      "--device", args.url,
      "The device: sim (the simulated transmitter in this process, holding the chosen values), "
      "hart-ip://HOST[:PORT] (TCP), hart-ip+udp://HOST[:PORT], or serial:PATH (a HART modem's "
      "serial port)");
  if (required) device->required();
  command.add_option("--address", args.address, "Polling address of the device (0-63)")
      ->check(CLI::Range(0, 63))
      ->capture_default_str();
  command.add_flag("--force", args.force,
                   "Go on with a device whose manufacturer, type or revision differ from the "
                   "driver's");
  addLinkOptions(command, args);
}

void addLinkOptions(CLI::App& command, DeviceArgs& args) {
  command
      .add_option("--timeout", args.timeout,
                  "Seconds to wait for each reply (default: 2, on a serial line the master's "
                  "link quiet time at the line's rate)")
      ->check(CLI::Range(0.001, 600.0));
  command
      .add_option("--retries", args.retries,
                  "Further attempts after no reply or a communication error")
      ->check(CLI::Range(0, 20))
      ->capture_default_str();
  addLineOptions(command, args, true);
  command.add_flag("--secondary", args.secondary,
                   "Talk as the secondary master (a handheld's role), leaving the primary "
                   "master's turns to it");
}

void addLineOptions(CLI::App& command, DeviceArgs& args, bool keyed) {
  command.add_option("--baud", args.baud, "A serial line's bit rate")
      ->check(CLI::Range(50U, 4000000U))
      ->capture_default_str();
  if (!keyed) return;
  command
      .add_option("--rts", args.rts,
                  "How a serial line's modem is keyed to send: " + rtsModeList() +
                      " (none: it keys itself; rts: RTS raised while sending)")
      ->check(CLI::Validator(
          [](const std::string& text) {
            return transport::parseRtsMode(text) ? std::string() : rtsModeList() + ", not " + text;
          },
          "KEYING"))
      ->capture_default_str();
}

}  // namespace ddhost
