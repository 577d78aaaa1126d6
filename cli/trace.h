#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "app/live_device.h"
#include "cli/commands.h"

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

// How `trace ExecuteMethodBody` runs the method: the device its sends go to (none: every send
// answers with zeros), the answers file of its prompts (none: the unattended defaults) and the
// language of its texts ("": English).
struct MethodTraceArgs {
  DeviceArgs device;
  std::string answers;
  std::string language;
};

// `ddhost trace` with the method-run options; they go with ExecuteMethodBody only (else
// UsageError).
int runMethodTrace(const ModuleOptions& module, const ValueOptions& values,
                   const MethodTraceArgs& method, const std::string& operation,
                   const std::string& name, bool json, std::ostream& out, std::ostream& err);

}  // namespace ddhost
