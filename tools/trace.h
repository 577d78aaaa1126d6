#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace refhost {
class Session;
}

namespace ddhost {

// The data-model operations `ddhost trace` can run, by name: the Compute operations, then the
// Init operations (which take no item name).
std::span<const std::string_view> traceOperations();
bool isInitOperation(std::string_view operation);

// "ComputeVarAttrs, ComputeVarType, ..." for messages.
std::string traceOperationList();

// Runs one operation on a prepared session and prints what `ddhost trace` prints (text or JSON);
// returns the exit code. An unknown operation raises UsageError.
int writeTrace(refhost::Session& session, const std::string& operation, const std::string& name,
               bool json, std::ostream& out);

}  // namespace ddhost
