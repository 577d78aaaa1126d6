#pragma once

// A command whose verbs are commands of their own (`ddhost config save`, `ddhost plant poll`):
// it defines each under its name and runs the one given.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/errors.h"
#include "cli/command.h"

namespace ddhost {

class VerbGroup : public Command {
 public:
  using Factory = std::unique_ptr<Command> (*)();

  // `verbs` names the verbs for the message when none is given ("save, diff, set or download").
  VerbGroup(std::string name, std::string description, std::string verbs,
            std::initializer_list<Factory> factories)
      : name_(std::move(name)), description_(std::move(description)), verbs_(std::move(verbs)) {
    for (Factory factory : factories) commands_.push_back(factory());
  }

  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    CLI::App* command = app.add_subcommand(name_, description_);
    command->require_subcommand(1);
    for (const std::unique_ptr<Command>& verb : commands_)
      defined_.push_back(verb->define(*command, global));
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    for (std::size_t i = 0; i < commands_.size(); ++i)
      if (*defined_[i]) return commands_[i]->run(out, err);
    throw UsageError(name_ + " needs a verb: " + verbs_);
  }

 private:
  std::string name_;
  std::string description_;
  std::string verbs_;
  std::vector<std::unique_ptr<Command>> commands_;
  std::vector<CLI::App*> defined_;
};

}  // namespace ddhost
