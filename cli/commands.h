#pragma once

#include <ostream>
#include <string>

#include "app/options.h"

namespace ddhost {

// `ddhost dump`: every item computed with the chosen values, as text or JSON.
int runDump(const ModuleOptions& module, const ValueOptions& values, bool json, std::ostream& out,
            std::ostream& err);

// `ddhost menu [NAME] [--names]`: the menu tree under NAME as a host would show it, with the
// item names beside the labels when `names`.
int runMenu(const ModuleOptions& module, const ValueOptions& values, const std::string& menu,
            bool names, std::ostream& out, std::ostream& err);

// `ddhost trace OPERATION [NAME]`: every host call one data-model operation makes.
int runTrace(const ModuleOptions& module, const ValueOptions& values, const std::string& operation,
             const std::string& name, bool json, std::ostream& out, std::ostream& err);

// The whole command line (argv[0] included); returns the exit code.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace ddhost
