// expect: not the name of a registered item of this kind
// A body naming a method that is not registered does not compile.
#include "methods/body_support.h"

namespace methods::bodies {

constexpr Local kLocals[] = {chars("status", 3)};

void misspelled(const Run& run, const Method&) {
  Body<kLocals> body(run);
  body.addAbortMethod("meth_acces_device");
}

}  // namespace methods::bodies
