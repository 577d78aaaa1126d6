#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "configuration/compare.h"
#include "configuration/configuration.h"
#include "tools/command.h"
#include "tools/device_session.h"
#include "tools/live_device.h"

// `ddhost config`: configurations as files. Each verb is a Command of its own, defined on the
// `config` command; what they share is here.
namespace ddhost {

std::unique_ptr<Command> makeConfigSaveCommand();
std::unique_ptr<Command> makeConfigDiffCommand();
std::unique_ptr<Command> makeConfigSetCommand();
std::unique_ptr<Command> makeConfigDownloadCommand();

// A value as a person sees it: enumeration text or display format, then the unit, under the
// values the session holds now.
configuration::ShownValue shownWithUnit();

// Every readable value of the connected device, uploaded (a progress bar on `err`), as a
// configuration with its header.
configuration::Configuration uploadConfiguration(DeviceSession& session, LiveDevice& live,
                                                 std::ostream& err);

// "Label (name)" of every variable in `names`, comma-separated.
std::string titles(refhost::Session& session, const std::vector<std::string>& names);

}  // namespace ddhost
