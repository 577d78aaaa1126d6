#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "app/configurations.h"
#include "cli/command.h"

// `ddhost config`: configurations as files. Each verb is a Command of its own, defined on the
// `config` command; what they share is here.
namespace ddhost {

std::unique_ptr<Command> makeConfigSaveCommand();
std::unique_ptr<Command> makeConfigDiffCommand();
std::unique_ptr<Command> makeConfigSetCommand();
std::unique_ptr<Command> makeConfigDownloadCommand();

}  // namespace ddhost
