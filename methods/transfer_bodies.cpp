#include "methods/bodies.h"

namespace methods::bodies {

void send_manu_unit_display(const Run&) {}
void send_manu_format_display(const Run&) {}
void send_manu_temperature_process_entry(const Run&) {}
void send_manu_temperature_offset(const Run&) {}
void send_manu_output_select_output(const Run&) {}
void send_manu_output2_select_unit(const Run&) {}
void send_manu_output_select_type(const Run&) {}
void send_manu_output_tab_option(const Run&) {}
void send_manu_output_tab_pair_count(const Run&) {}
void send_manu_output_tab_pair_select(const Run&) {}
void send_manu_output_tab_option_c2_meas_val(const Run&) {}
void send_manu_output_tab_pair_count_c2_meas_val(const Run&) {}
void send_manu_output_tab_pair_select_c2_meas_val(const Run&) {}
void send_manu_relay_select_relay(const Run&) {}
void send_manu_relay_function(const Run&) {}
void send_manu_relay_PID_mode(const Run&) {}
void send_manu_conc_tab_edit(const Run&) {}
void send_manu_conc_tab_option(const Run&) {}
void send_manu_conc_tab_point_number(const Run&) {}
void send_manu_conc_tab_point_select(const Run&) {}
void send_manu_input_control_switch(const Run&) {}
void send_manu_check_threshold_enabled(const Run&) {}
void send_manu_check_monitoring_enabled(const Run&) {}
void send_manu_alarm_delay_unit(const Run&) {}
void send_manu_alarm_error_code_select(const Run&) {}

}  // namespace methods::bodies
