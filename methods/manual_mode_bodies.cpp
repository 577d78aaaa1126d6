#include "methods/bodies.h"

namespace methods::bodies {

void meth_manu_mode_FNU(const Run&) {}
void meth_manu_mode_NTU(const Run&) {}
void meth_manu_mode_ppm(const Run&) {}
void meth_manu_mode_mgl(const Run&) {}
void meth_manu_mode_gl(const Run&) {}
void meth_manu_mode_percent(const Run&) {}
void meth_manu_mode_spec(const Run&) {}

}  // namespace methods::bodies
