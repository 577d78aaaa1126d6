#include "methods/bodies.h"

namespace methods::bodies {

void loop_test(const Run&) {}
void leave_fixed_current_mode(const Run&) {}
void return_to_normal(const Run&) {}

}  // namespace methods::bodies
