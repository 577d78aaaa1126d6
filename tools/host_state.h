#pragma once

#include <cstdint>
#include <string_view>

#include "platform/unknown.h"

namespace ddhost {

// Whether the driver stored an attribute of a reference-host object (named by its setter, e.g.
// "SetLabel"; `index` selects one flag or range, -1 any) since the object was created or last
// cleared. Lets the dump print null for "never set" and keep it apart from "set to empty".
bool wasSet(platform::Unknown* object, std::string_view setter, std::int32_t index = -1);

template <class T>
bool wasSet(const platform::Ref<T>& object, std::string_view setter, std::int32_t index = -1) {
  return object && wasSet(static_cast<platform::Unknown*>(object.get()), setter, index);
}

}  // namespace ddhost

namespace refhost {
class Session;
}
namespace host {
class IItem;
}

namespace ddhost {

// Returns a registered item's host object to the state registration left it in, so that a
// compute starts afresh (a command also gets an empty transaction list).
void clearComputed(refhost::Session& session, const platform::Ref<host::IItem>& item);

}  // namespace ddhost
