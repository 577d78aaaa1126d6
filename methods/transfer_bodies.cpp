#include "methods/body_support.h"

namespace methods::bodies {

// Sends the edited variable's value as the host holds it: the body only selects it, through the
// index variable and the transaction its method's row names. Nothing is shown and no status is
// looked at; a failed exchange ends the run through the abort test.
void sendEditedValue(const Run& run, const Method& method) {
  Body<kNoLocals> body(run);
  body.statusHandling(kIgnoreStatus);
  body.assignLong(method.arguments.indexVariable, method.arguments.element);
  static_cast<void>(
      body.sendCommandTrans(kWriteMemberOfVariableArray, method.arguments.transaction));
}

}  // namespace methods::bodies
