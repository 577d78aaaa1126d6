#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/classes.h"

namespace refhost {
class Session;
}

namespace ddhost {

// What one item's compute left besides the object itself.
struct ComputeOutcome {
  std::vector<std::string> errors;     // error-sink messages reported during the compute
  std::optional<std::string> failure;  // what the compute raised, if it raised
  std::optional<bool> methodValid;     // ComputeMethodValidity's answer, for methods
};

// Clears a registered item's computed attributes and runs its Compute operations on its own
// host object: ComputeVarAttrs then ComputeVarValidity for a variable, ComputeMethodAttrs then
// ComputeMethodValidity for a method, the one Compute operation of its kind otherwise.
ComputeOutcome computeItem(refhost::Session& session, const host::Ref<host::IItem>& item);

// Registered items of the given kinds, in registration order.
std::vector<host::Ref<host::IItem>> registeredItems(refhost::Session& session,
                                                    std::initializer_list<host::ItemKind> kinds);

}  // namespace ddhost
