#pragma once

#include <optional>
#include <string>

namespace ddhost {

// The driver module file: `explicitPath` when given (--module); else the module next to the
// ddhost executable; else the one in the installed module directory relative to the executable
// (lib/tarn beside bin/); else the one the server registry names for the DDDataModel class. Raises
// std::runtime_error with a clear message when none is found.
std::string locateDriverModule(const std::optional<std::string>& explicitPath,
                               const std::string& executablePath);

// As locateDriverModule, but a file that no longer exists is still returned when it was given
// explicitly or the server registry names it, so that its entries can be removed.
std::string locateDriverModuleOrStale(const std::optional<std::string>& explicitPath,
                                      const std::string& executablePath);

}  // namespace ddhost
