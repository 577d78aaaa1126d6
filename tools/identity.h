#pragma once

#include <ostream>
#include <string>

namespace ddhost {

// `ddhost info [--json]`: every IKernelInformation answer of the module at modulePath
// (StdMenuEntry for -1 and 0 to 13 included), the version block and resources read from the
// module file without running driver code, and the module path. Returns the exit code.
int runInfo(const std::string& modulePath, bool json, std::ostream& out, std::ostream& err);

// `ddhost register` / `ddhost unregister`: call the module's exports and show the server-registry
// entries written or removed. Return the exit code.
int runRegister(const std::string& modulePath, std::ostream& out, std::ostream& err);
int runUnregister(const std::string& modulePath, std::ostream& out, std::ostream& err);

}  // namespace ddhost
