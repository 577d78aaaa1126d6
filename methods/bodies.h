#pragma once

#include <string>

#include "model/context.h"

namespace methods {

// What a body receives from ExecuteMethodBody: the host, the method's name, the run's method
// object and whether the body runs as an abort method of another run.
struct Run {
  const model::Context& context;
  const std::string& name;
  const host::Ref<host::IMethod>& obj;
  platform::VariantBool& inAbort;
};

using Body = void (*)(const Run& run);

// One body per method, named after it.
namespace bodies {

// Output and loop-test methods.
void loop_test(const Run& run);
void leave_fixed_current_mode(const Run& run);
void return_to_normal(const Run& run);

// Access, protection and reset methods.
void meth_access_device(const Run& run);
void meth_protect_device(const Run& run);
void meth_sensor_reset(const Run& run);
void meth_general_reset(const Run& run);
void meth_abort_reset(const Run& run);
void reset_changed_flag(const Run& run);
void master_reset_method(const Run& run);
void TARN_ResetCCFMethod(const Run& run);  // __TARN__ResetCCFMethod

// Manual-mode methods.
void meth_manu_mode_FNU(const Run& run);
void meth_manu_mode_NTU(const Run& run);
void meth_manu_mode_ppm(const Run& run);
void meth_manu_mode_mgl(const Run& run);
void meth_manu_mode_gl(const Run& run);
void meth_manu_mode_percent(const Run& run);
void meth_manu_mode_spec(const Run& run);

// Value-transfer methods.
void send_manu_unit_display(const Run& run);
void send_manu_format_display(const Run& run);
void send_manu_temperature_process_entry(const Run& run);
void send_manu_temperature_offset(const Run& run);
void send_manu_output_select_output(const Run& run);
void send_manu_output2_select_unit(const Run& run);
void send_manu_output_select_type(const Run& run);
void send_manu_output_tab_option(const Run& run);
void send_manu_output_tab_pair_count(const Run& run);
void send_manu_output_tab_pair_select(const Run& run);
void send_manu_output_tab_option_c2_meas_val(const Run& run);
void send_manu_output_tab_pair_count_c2_meas_val(const Run& run);
void send_manu_output_tab_pair_select_c2_meas_val(const Run& run);
void send_manu_relay_select_relay(const Run& run);
void send_manu_relay_function(const Run& run);
void send_manu_relay_PID_mode(const Run& run);
void send_manu_conc_tab_edit(const Run& run);
void send_manu_conc_tab_option(const Run& run);
void send_manu_conc_tab_point_number(const Run& run);
void send_manu_conc_tab_point_select(const Run& run);
void send_manu_input_control_switch(const Run& run);
void send_manu_check_threshold_enabled(const Run& run);
void send_manu_check_monitoring_enabled(const Run& run);
void send_manu_alarm_delay_unit(const Run& run);
void send_manu_alarm_error_code_select(const Run& run);

}  // namespace bodies
}  // namespace methods
