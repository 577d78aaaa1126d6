// `ddhost plant add|scan|list|poll|history|audit`: the plant's devices in a shared store.

#include <vector>

#include "app/errors.h"
#include "cli/plant_verbs.h"

namespace ddhost {
namespace {

class PlantCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    CLI::App* command = app.add_subcommand(
        "plant",
        "A plant's devices in a store (SQLite, or PostgreSQL shared by several pollers and "
        "people): the inventory, polling with readings and alerts, their history, the audit "
        "trail");
    command->require_subcommand(1);
    for (const auto factory :
         {makePlantAddCommand, makePlantScanCommand, makePlantListCommand, makePlantPollCommand,
          makePlantHistoryCommand, makePlantAuditCommand})
      verbs_.push_back(factory());
    for (const std::unique_ptr<Command>& verb : verbs_)
      defined_.push_back(verb->define(*command, global));
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    for (std::size_t i = 0; i < verbs_.size(); ++i)
      if (*defined_[i]) return verbs_[i]->run(out, err);
    throw UsageError("plant needs a verb: add, scan, list, poll, history or audit");
  }

 private:
  std::vector<std::unique_ptr<Command>> verbs_;
  std::vector<CLI::App*> defined_;
};

}  // namespace

std::unique_ptr<Command> makePlantCommand() {
  return std::make_unique<PlantCommand>();
}

}  // namespace ddhost
