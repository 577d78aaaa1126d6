// `ddhost plant add|scan|list|poll|history|audit`: the plant's devices in a shared store.

#include "cli/plant_verbs.h"
#include "cli/verb_group.h"

namespace ddhost {

std::unique_ptr<Command> makePlantCommand() {
  return std::make_unique<VerbGroup>(
      "plant",
      "A plant's devices in a store (SQLite, or PostgreSQL shared by several pollers and "
      "people): the inventory, polling with readings and alerts, their history, the audit "
      "trail",
      "add, scan, list, poll, history or audit",
      std::initializer_list<VerbGroup::Factory>{makePlantAddCommand, makePlantScanCommand,
                                                makePlantListCommand, makePlantPollCommand,
                                                makePlantHistoryCommand, makePlantAuditCommand});
}

}  // namespace ddhost
