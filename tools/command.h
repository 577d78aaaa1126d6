#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>
#include <string>

#include "tools/commands.h"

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

void addModuleOption(CLI::App& command, std::string& module);
void addValueOptions(CLI::App& command, ValueArgs& args);

// The factories of every subcommand, declared from the list.
#define DDHOST_COMMAND(factory) std::unique_ptr<Command> factory();
#include "tools/commands.def"
#undef DDHOST_COMMAND

}  // namespace ddhost
