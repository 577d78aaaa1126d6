#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace ddhost {

// Every IKernelInformation answer of the module at modulePath (StdMenuEntry for -1 and 0 to 13
// included), the version block, resources and type library read from the module file without
// running driver code, and the module path. A failure raises.
nlohmann::ordered_json moduleInfo(const std::string& modulePath);

}  // namespace ddhost
