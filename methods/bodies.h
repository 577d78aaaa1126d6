#pragma once

#include <string_view>

#include "model/context.h"

namespace methods {

// What a body receives from ExecuteMethodBody: the host, the method's name, the run's method
// object and whether the body runs as an abort method of another run.
struct Run {
  const model::Context& context;
  std::string_view name;
  const host::Ref<host::IMethod>& obj;
  platform::VariantBool& inAbort;
};

struct Method;

// A method's body gets the run and its own row, whose arguments a shared body reads.
using BodyHook = void (*)(const Run& run, const Method& method);

// The bodies: one per method, named after it, and the bodies that several methods share.
namespace bodies {

// Output and loop-test methods.
void loop_test(const Run& run, const Method& method);
void leave_fixed_current_mode(const Run& run, const Method& method);
void return_to_normal(const Run& run, const Method& method);

// Access, protection and reset methods.
void meth_access_device(const Run& run, const Method& method);
void meth_protect_device(const Run& run, const Method& method);
void meth_sensor_reset(const Run& run, const Method& method);
void meth_general_reset(const Run& run, const Method& method);
void meth_abort_reset(const Run& run, const Method& method);
void reset_changed_flag(const Run& run, const Method& method);
void master_reset_method(const Run& run, const Method& method);
void TARN_ResetCCFMethod(const Run& run, const Method& method);  // __TARN__ResetCCFMethod

// Manual-mode methods: write the method's operating mode.
void switchManualMode(const Run& run, const Method& method);

// Value-transfer methods: send the variable just edited.
void sendEditedValue(const Run& run, const Method& method);

}  // namespace bodies
}  // namespace methods
