#include "methods/body_support.h"

namespace methods::bodies {
namespace {

constexpr Local kLocals[] = {chars("status", 3)};

}  // namespace

// Writes the operating mode of the method's row, waits until the device answers again after the
// change and ends through meth_access_device, which asks for the access code and unlocks the
// device again. An abort at any point ends through it as well.
void switchManualMode(const Run& run, const Method& method) {
  Body<kLocals> body(run);
  body.addAbortMethod("meth_access_device");
  body.statusHandling(kIgnoreStatusAndCommErrors);
  body.assignInt("manu_mode", method.arguments.mode);
  body.assignLong("variable_array_main_index",
                  relations::parameterOf("variable_array_main", "manu_mode"));
  if (!body.sendTrans(kWriteMemberOfVariableArray, kMainArrayTransaction)) return;
  if (!body.waitForDevice()) return;
  static_cast<void>(body.processAbort());  // the body's end either way
}

}  // namespace methods::bodies
