#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "app/live_device.h"
#include "cli/commands.h"

namespace ddhost {

// Options that every subcommand shares with the top level (`ddhost --module M dump` and
// `ddhost dump --module M` mean the same).
struct GlobalOptions {
  std::string module;
  std::string executablePath;
  bool verbose = false;

  ModuleOptions moduleOptions() const;
};

// The current-value options of the commands that prepare a session.
struct ValueArgs {
  std::string file;
  bool noDefaults = false;
  CLI::Option* given = nullptr;  // --values, to tell an empty name from none

  // Raises UsageError when --values was given without a file name.
  ValueOptions options() const;
};

// One ddhost subcommand: it declares itself and its options on the application, and runs when
// the parsed command line chose it. A UsageError from run exits 2, any other exception 1.
class Command {
 public:
  virtual ~Command() = default;
  virtual CLI::App* define(CLI::App& app, GlobalOptions& global) = 0;
  virtual int run(std::ostream& out, std::ostream& err) = 0;
};

// The exit codes in words, for the help of every command.
inline constexpr const char* kExitCodesHelp =
    "Exit codes: 0 success; 1 the operation failed (a module that cannot be loaded or "
    "registered, a computation or method run that raised, a device that does not answer or "
    "refuses, a captured frame that does not decode, output that could not be written); 2 bad "
    "usage or bad input (an unknown command, option, operation or item name, an unreadable or "
    "malformed values or faults file, a value the variable cannot take).";

// --device (required for the commands that only work online), --address, --force and the link
// options.
void addDeviceOptions(CLI::App& command, DeviceArgs& args, bool required);
// How the link works: --timeout, --retries, the line options, --rts, --secondary.
void addLinkOptions(CLI::App& command, DeviceArgs& args);
// A serial line's --baud and, for a party that sends (`keyed`), --rts.
void addLineOptions(CLI::App& command, DeviceArgs& args, bool keyed);

// --store into `url`, for the commands that change a device: every change is recorded in the
// audit trail of that store (the default store while `url` is empty). `url` must outlive the run.
void addStoreJournal(CLI::App& command, DeviceArgs& args, std::string& url);
// --store for the plant's own commands; `url` empty: the default store.
void addStoreOption(CLI::App& command, std::string& url);

void addModuleOption(CLI::App& command, std::string& module);

// "0-15" or "4": the first and last polling address; UsageError outside 0-63.
std::pair<int, int> addressRange(const std::string& text);
void addValueOptions(CLI::App& command, ValueArgs& args);

// The factories of every subcommand, declared from the list.
#define DDHOST_COMMAND(factory) std::unique_ptr<Command> factory();
#include "cli/commands.def"
#undef DDHOST_COMMAND

}  // namespace ddhost
