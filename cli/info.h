#pragma once

#include <ostream>
#include <string>

namespace ddhost {

// `ddhost info [--json]`: every IKernelInformation answer of the module at modulePath
// (StdMenuEntry for -1 and 0 to 13 included), the version block and resources read from the
// module file without running driver code, and the module path. Returns the exit code; a
// failure raises.
int runInfo(const std::string& modulePath, bool json, std::ostream& out);

}  // namespace ddhost
