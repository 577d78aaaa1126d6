#include <cstdint>

#include "methods/bodies.h"
#include "methods/body_support.h"

namespace methods::bodies {
namespace {

// The element of variable_array_main that holds manu_mode.
constexpr std::int32_t kManuModeElement = 2;

constexpr Local kLocals[] = {chars("status", 3)};

// Writes the operating mode (its position in the enumeration of manu_mode), waits until the
// device answers again after the change and ends through meth_access_device, which asks for the
// access code and unlocks the device again. An abort at any point ends through it as well.
void switchManualMode(const Run& run, std::int32_t mode) {
  BodyRun body(run, kLocals);
  body.addAbortMethod("meth_access_device");
  body.statusHandling(kIgnoreStatusAndCommErrors);
  body.assignInt("manu_mode", mode);
  body.assignLong("variable_array_main_index", kManuModeElement);
  body.sendTrans(kWriteMemberOfVariableArray, kMainArrayTransaction);
  body.waitForDevice();
  body.processAbort();
}

}  // namespace

void meth_manu_mode_FNU(const Run& run) {
  switchManualMode(run, 0);
}
void meth_manu_mode_NTU(const Run& run) {
  switchManualMode(run, 1);
}
void meth_manu_mode_ppm(const Run& run) {
  switchManualMode(run, 2);
}
void meth_manu_mode_mgl(const Run& run) {
  switchManualMode(run, 3);
}
void meth_manu_mode_gl(const Run& run) {
  switchManualMode(run, 4);
}
void meth_manu_mode_percent(const Run& run) {
  switchManualMode(run, 5);
}
void meth_manu_mode_spec(const Run& run) {
  switchManualMode(run, 6);
}

}  // namespace methods::bodies
