#pragma once

#include <cstdint>
#include <string>

#include "host/item_kind.h"

namespace refhost {
class Session;
}

namespace ddhost {

// "variable", "refresh relation", ... for an item kind code; "kind N" for a code of no kind.
std::string kindName(std::int64_t kind);

// The registered items of `kind` whose names come closest to `name`, comma-separated ("" when
// the driver describes none of that kind).
std::string closestNames(const refhost::Session& session, const std::string& name,
                         host::ItemKind kind);

// Raises UsageError when no registered item of `kind` has `name`. The message names the kind,
// the kinds of the items that do have this name, and the closest names of the kind.
void requireItem(const refhost::Session& session, const std::string& name, host::ItemKind kind);

}  // namespace ddhost
