// `ddhost config save|diff|set|download`: configurations as files.

#include "cli/config_verbs.h"
#include "cli/verb_group.h"

namespace ddhost {

std::unique_ptr<Command> makeConfigCommand() {
  return std::make_unique<VerbGroup>(
      "config",
      "Configurations as files: save the device's, compare two, edit one offline, download "
      "one to a device in the order the description implies",
      "save, diff, set or download",
      std::initializer_list<VerbGroup::Factory>{makeConfigSaveCommand, makeConfigDiffCommand,
                                                makeConfigSetCommand, makeConfigDownloadCommand});
}

}  // namespace ddhost
