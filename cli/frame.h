#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cli/commands.h"

namespace ddhost {

struct FrameOptions {
  std::string command;  // item name or HART command number
  std::optional<int> transaction;
  std::optional<int> pollingAddress;  // short frame to this polling address
  std::optional<std::string> decodeHex;
};

// `ddhost frame`: the request frame the host would send for a command with the current values,
// or a captured reply frame decoded against the command, each field labelled.
int runFrame(const ModuleOptions& module, const ValueOptions& values, const FrameOptions& frame,
             std::ostream& out, std::ostream& err);

}  // namespace ddhost
