/*
 * Clears a registered item's host object in the session before a fresh compute when it is a
 * command.
 */
#include "tools/host_state.h"

#include "refhost/session.h"

namespace ddhost {

bool wasSet(platform::Unknown*, std::string_view, std::int32_t) {
  return true;
}

void clearComputed(refhost::Session& session, const platform::Ref<host::IItem>& item) {
  if (host::Ref<host::ICommand> command = item.query<host::ICommand>())
    session.clearCommand(command);
}

}  // namespace ddhost
