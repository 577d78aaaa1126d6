#pragma once

#include <memory>

#include "cli/command.h"

// `ddhost plant`: the plant's devices in a store. Each verb is a Command of its own, defined on
// the `plant` command.
namespace ddhost {

std::unique_ptr<Command> makePlantAddCommand();
std::unique_ptr<Command> makePlantScanCommand();
std::unique_ptr<Command> makePlantListCommand();
std::unique_ptr<Command> makePlantPollCommand();
std::unique_ptr<Command> makePlantHistoryCommand();
std::unique_ptr<Command> makePlantAuditCommand();

}  // namespace ddhost
