#include "methods/bodies.h"

namespace methods::bodies {

void meth_access_device(const Run&) {}
void meth_protect_device(const Run&) {}
void meth_sensor_reset(const Run&) {}
void meth_general_reset(const Run&) {}
void meth_abort_reset(const Run&) {}
void reset_changed_flag(const Run&) {}
void master_reset_method(const Run&) {}
void TARN_ResetCCFMethod(const Run&) {}

}  // namespace methods::bodies
