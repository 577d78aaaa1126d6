#pragma once

#include <optional>
#include <string>
#include <vector>

#include "refhost/session.h"

// What the description says about how variables depend on each other, as a host learns it.
namespace connection {

// The variables whose current values the driver reads while it computes this variable's
// attributes and its validity (the kernel lookups it makes), in first-lookup order, the variable
// itself left out.
std::vector<std::string> variablesReadBy(refhost::Session& session, const std::string& variable);

// The variables whose values the validity procedure alone reads, as above.
std::vector<std::string> variablesValidityReads(refhost::Session& session,
                                                const std::string& variable);

// The variables to read again after `variable` changed on the device: the update lists of every
// refresh relation that watches it, in relation order, each name once.
std::vector<std::string> refreshedBy(refhost::Session& session, const std::string& variable);

// The variable that holds the unit this variable's value is shown in: the unit variable of the
// unit relation that lists it as a dependent; nothing when none does.
std::optional<std::string> unitVariableOf(refhost::Session& session, const std::string& variable);

}  // namespace connection
