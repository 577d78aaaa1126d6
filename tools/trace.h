#pragma once

#include <span>
#include <string>
#include <string_view>

namespace ddhost {

// The data-model operations `ddhost trace` can run, by name: the Compute operations, then the
// Init operations (which take no item name).
std::span<const std::string_view> traceOperations();
bool isInitOperation(std::string_view operation);

// "ComputeVarAttrs, ComputeVarType, ..." for messages.
std::string traceOperationList();

}  // namespace ddhost
