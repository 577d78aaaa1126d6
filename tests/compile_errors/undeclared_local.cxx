// expect: the body declares no local of this name
// A body using a local it does not declare does not compile.
#include "methods/body_support.h"

namespace methods::bodies {

constexpr Local kLocals[] = {chars("status", 3), integer("rc")};

void undeclared(const Run& run, const Method&) {
  Body<kLocals> body(run);
  body.integer<"iCode">() = 0;
}

}  // namespace methods::bodies
