// expect: the array has no element for this variable
// A parameter number asked of an array that does not hold the variable does not compile.
#include "relations/arrays.h"

constexpr std::int32_t kParameter = relations::parameterOf("variable_array_2_lin", "manu_mode");
