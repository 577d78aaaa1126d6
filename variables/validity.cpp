/*
 * Decides, per variable name, when a host variable counts as valid. The kValidity table pairs each
 * name with a function that builds a Condition from eq, leading and oneOf tests on other manu_
 * variables, or from helpers in rules. applyValidityCondition looks the name up and, for a table
 * entry, either marks the variable valid outright or builds its condition and passes it with the
 * context's kernel to model::applyValidity. Names absent from the table are left untouched, and
 * each call builds its condition anew rather than reusing a stored one.
 */
#include "variables/validity.h"

#include <array>

#include "model/condition.h"
#include "variables/rules.h"

namespace variables {
namespace {

using model::Condition;
using model::eq;
using model::leading;

// Valid only while manu_mode equals 6; only the display unit and display format entries use it.
Condition specialMode() {
  return eq("manu_mode", 6);
}
// One test over the four fixed measuring modes, each comparison reading the mode anew.
Condition fixedMeasuringMode() {
  return eq("manu_mode", 0) || eq("manu_mode", 1) || eq("manu_mode", 2) || eq("manu_mode", 3);
}
Condition inputSwitchOn() {
  return eq("manu_input_control_switch", 1);
}
Condition inputPidOn() {
  return eq("manu_input_PID_control", 1);
}
Condition singleContact() {
  return eq("manu_contact_number", 1);
}
Condition output2Selected() {
  return eq("manu_output_select_output", 1);
}
// Type 0 here, 1 in simulatedOutput and 2 in tableOutput split the manu_output_select_type values
// across the linear, simulated and table entry groups.
Condition linearOutput() {
  return eq("manu_output_select_type", 0);
}
// The argument 0 is the same select type value that linearOutput tests, and output1Table passes 2
// as tableOutput does, so the output-specific entries follow the same type split.
Condition output1Linear() {
  return rules::output1Valid(0);
}
// The second argument picks the temp entries (0) or the c2 measured-value entries (1), matching
// how the table assigns these functions.
Condition output2LinearTemp() {
  return rules::output2Valid(0, 0);
}
Condition output2LinearMeas() {
  return rules::output2Valid(0, 1);
}
Condition simulatedOutput() {
  return eq("manu_output_select_type", 1);
}
Condition tableOutput() {
  return eq("manu_output_select_type", 2);
}
Condition output1Table() {
  return rules::output1Valid(2);
}
Condition output2TableTemp() {
  return rules::output2Valid(2, 0);
}
Condition output2TableMeas() {
  return rules::output2Valid(2, 1);
}
Condition limitContactPv() {
  // Relay functions 1 to 4 are split across the PV limit, temperature limit, PID and timer
  // entries; delays and min_max, shared by both limit kinds, use rules::limitContact instead.
  return rules::relayFunction(1);
}
Condition limitContactTemp() {
  return rules::relayFunction(2);
}
Condition pidController() {
  return rules::relayFunction(3);
}
Condition pidPulseLength() {
  // Differs from pidPulseFrequency only in PID mode 0 versus 1, so the pulse period and
  // switch-on-min entries depend on the opposite mode value from the pulse frequency entry.
  return leading(rules::relayFunction(3), eq("manu_relay_PID_mode", 0));
}
Condition pidPulseFrequency() {
  return leading(rules::relayFunction(3), eq("manu_relay_PID_mode", 1));
}
Condition timerRelay() {
  return rules::relayFunction(4);
}
// The error codes that may start a cleaning; the code is read once and compared in this order.
Condition cleaningTrigger() {
  // The error-code list is combined through leading with the cleaning function enable flag equal
  // to 1, the same combinator the PID pulse conditions use.
  return leading(eq("manu_cleaning_function_enabled", 1),
                 model::oneOf("manu_alarm_error_code_select",
                              {8, 10, 30, 55, 57, 59, 61, 63, 64, 65, 66, 67, 68, 69, 70, 152}));
}

// Holding a plain function pointer keeps the table constexpr; the Condition itself is created only
// when applyValidityCondition calls the pointer. The array's declared size of 77 has to grow with
// any added entry, since more initializers than that fails to compile.
struct ValidityEntry {
  std::string_view name;
  // Nothing: always valid, set once without a test.
  Condition (*condition)();
};

// The variables with a validity condition, in registration order.
constexpr std::array<ValidityEntry, 77> kValidity{{
    {"manu_unit_display", specialMode},
    {"manu_format_display", specialMode},
    {"manu_refl_adjust_mode", fixedMeasuringMode},
    {"manu_input_switch_off_delay", inputSwitchOn},
    {"manu_input_switch_on_delay", inputSwitchOn},
    {"manu_input_off_limit", inputSwitchOn},
    {"manu_input_switch_off_dir", inputSwitchOn},
    {"manu_input_intusion_ampl", inputPidOn},
    {"manu_output_select_output", singleContact},
    {"manu_output2_select_unit", output2Selected},
    {"manu_output_lin_current_range", linearOutput},
    {"manu_output_lin_low_meas", output1Linear},
    {"manu_output_lin_low_temp", output2LinearTemp},
    {"manu_output_lin_low_c2_meas_val", output2LinearMeas},
    {"manu_output_lin_high_meas", output1Linear},
    {"manu_output_lin_high_temp", output2LinearTemp},
    {"manu_output_lin_high_c2_meas_val", output2LinearMeas},
    {"manu_output_sim_value", simulatedOutput},
    {"manu_output_tab_option", tableOutput},
    {"manu_output_tab_pair_count", tableOutput},
    {"manu_output_tab_pair_select", tableOutput},
    {"manu_output_tab_val_meas", output1Table},
    {"manu_output_tab_val_temp", output2TableTemp},
    {"manu_output_tab_val_c2_meas_val", output2TableMeas},
    {"manu_output_tab_val_current", tableOutput},
    {"manu_output_tab_status", tableOutput},
    {"manu_relay_select_relay", rules::relayPresent},
    {"manu_relay_function", rules::relayPresent},
    {"manu_relay_enabled", rules::relayPresent},
    {"manu_relay_pv_switch_on", limitContactPv},
    {"manu_relay_temp_switch_on", limitContactTemp},
    {"manu_relay_pv_switch_off", limitContactPv},
    {"manu_relay_temp_switch_off", limitContactTemp},
    {"manu_relay_switch_on_delay", rules::limitContact},
    {"manu_relay_switch_off_delay", rules::limitContact},
    {"manu_relay_pv_alarm_threshold", limitContactPv},
    {"manu_relay_temp_alarm_threshold", limitContactTemp},
    {"manu_relay_min_max", rules::limitContact},
    {"manu_relay_PID_nominal_value", pidController},
    {"manu_relay_PID_Kp", pidController},
    {"manu_relay_PID_Tn", pidController},
    {"manu_relay_PID_Tv", pidController},
    {"manu_relay_PID_charac", pidController},
    {"manu_relay_PID_mode", pidController},
    {"manu_relay_PID_pulse_period", pidPulseLength},
    {"manu_relay_PID_pulse_freq", pidPulseFrequency},
    {"manu_relay_PID_switch_on_min", pidPulseLength},
    {"manu_relay_PID_basic_load", pidController},
    {"manu_relay_timer_clean_time", timerRelay},
    {"manu_relay_timer_pause_time", timerRelay},
    {"manu_relay_timer_pause_time_min", timerRelay},
    {"manu_relay_clean_start_pulse", rules::cleaningRelay},
    {"manu_relay_clean_start_time", rules::cleaningRelay},
    {"manu_relay_clean_time", rules::cleaningRelay},
    {"manu_relay_clean_after_time", rules::cleaningRelay},
    {"manu_relay_clean_cycles", rules::cleaningRelay},
    {"manu_relay_clean_time_pause", rules::cleaningRelay},
    {"manu_relay_clean_time_pause_min", rules::cleaningRelay},
    {"manu_relay_clean_economy", rules::cleaningRelay},
    {"manu_conc_tab_actual", rules::sVersion},
    {"manu_conc_tab_edit", rules::sVersion},
    {"manu_conc_tab_option", rules::sVersion},
    {"manu_conc_tab_point_number", rules::sVersion},
    {"manu_conc_tab_point_select", rules::sVersion},
    {"manu_conc_tab_meas_val", rules::sVersion},
    {"manu_conc_tab_concentration", rules::sVersion},
    {"manu_conc_tab_status", rules::sVersion},
    {"manu_check_threshold_enabled", rules::sVersion},
    {"manu_check_error_delay", rules::sVersion},
    {"manu_check_threshold_low", rules::sVersion},
    {"manu_check_threshold_high", rules::sVersion},
    {"manu_check_monitoring_enabled", rules::sVersion},
    {"manu_check_low_alarm_time_max", rules::sVersion},
    {"manu_check_high_alarm_time_max", rules::sVersion},
    {"manu_check_limit_value", rules::sVersion},
    {"manu_alarm_cleaning_trigger", cleaningTrigger},
    {"__TARN__FDTLogingLocation", nullptr},
}};

}  // namespace

void applyValidityCondition(const model::Context& context, std::string_view name,
                            const host::Ref<host::IVariable>& obj) {
  // Matches the name against the entries of kValidity; the result points into that static array.
  const ValidityEntry* entry = model::findByName(std::span<const ValidityEntry>(kValidity), name);
  // A name with no entry gets no SetValid call at all.
  if (!entry) return;
  // In the table only __TARN__FDTLogingLocation has no condition function, so it is set valid here
  // with no test and no kernel involvement.
  if (!entry->condition) {
    obj->SetValid(platform::kTrue);
    return;
  }
  // For example, manu_relay_PID_pulse_freq resolves to pidPulseFrequency, which yields relay
  // function 3 led into manu_relay_PID_mode equal to 1, and that condition goes to
  // model::applyValidity.
  model::applyValidity(context.kernel, obj, entry->condition());
}

}  // namespace variables
