// expect: the element has no such member
// A command field naming a member its collection does not have does not compile.
#include "commands/command_model.h"

constexpr commands::Field kField =
    commands::elementMember("dynamic_variables", 1, "DIGITAL_VALEU", {"source", 1, 1});
