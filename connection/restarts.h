#pragma once

#include <optional>
#include <string>

#include "platform/variant.h"

namespace connection {

// Why writing `value` over `before` restarts the device ("a change of the operating mode"), or
// nothing. A restarting device leaves requests unanswered for a few seconds and comes back
// locked.
std::optional<std::string> restartCause(const std::string& variable,
                                        const platform::Variant& before,
                                        const platform::Variant& value);

}  // namespace connection
