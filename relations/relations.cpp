#include <array>
#include <cstddef>

#include "model/catalogue.h"
#include "model/item_ref.h"
#include "relations/catalogue.h"
#include "variables/catalogue.h"

namespace relations {
namespace {

using host::ItemKind;
using host::Ref;
using Names = std::span<const model::VariableName>;

constexpr ItemKind kRefresh = ItemKind::RefreshRelation;
constexpr ItemKind kUnit = ItemKind::UnitRelation;

// One relation in registration order. A refresh relation watches `watch` and updates `update`;
// a unit relation has its unit variable alone in `watch` and its dependents in `update`.
struct Relation {
  std::string_view name;
  ItemKind kind;
  Names watch;
  Names update;
};

namespace units_sensor_units {
constexpr model::VariableName unit[] = {"meas_sensor_units"};
constexpr model::VariableName dependents[] = {"meas_upper_sensor_limit", "meas_lower_sensor_limit",
                                              "meas_minimum_span"};
}  // namespace units_sensor_units

namespace units_manu_conduct_unit {
constexpr model::VariableName unit[] = {"meas_value_units"};
constexpr model::VariableName dependents[] = {"manu_meas_value_main",
                                              "manu_output_lin_low_meas",
                                              "manu_output_lin_high_meas",
                                              "manu_output_tab_val_meas",
                                              "manu_output_lin_low_c2_meas_val",
                                              "manu_output_lin_high_c2_meas_val",
                                              "manu_output_tab_val_c2_meas_val",
                                              "manu_relay_pv_switch_on",
                                              "manu_relay_pv_switch_off",
                                              "manu_relay_pv_alarm_threshold",
                                              "manu_relay_PID_nominal_value",
                                              "meas_upper_range_value",
                                              "meas_lower_range_value",
                                              "manu_pv_process_entry",
                                              "manu_pv_offset",
                                              "manu_check_threshold_low",
                                              "manu_check_threshold_high",
                                              "manu_check_limit_value"};
}  // namespace units_manu_conduct_unit

namespace refresh_meas_value_units {
constexpr model::VariableName watch[] = {"manu_unit_display"};
constexpr model::VariableName update[] = {"meas_value_units",
                                          "manu_meas_value_main",
                                          "manu_output_lin_low_meas",
                                          "manu_output_lin_high_meas",
                                          "manu_output_tab_val_meas",
                                          "manu_output_lin_low_c2_meas_val",
                                          "manu_output_lin_high_c2_meas_val",
                                          "manu_output_tab_val_c2_meas_val",
                                          "manu_relay_pv_switch_on",
                                          "manu_relay_pv_switch_off",
                                          "manu_relay_pv_alarm_threshold",
                                          "manu_relay_PID_nominal_value",
                                          "meas_upper_range_value",
                                          "meas_lower_range_value",
                                          "manu_pv_process_entry",
                                          "manu_pv_offset",
                                          "manu_check_threshold_low",
                                          "manu_check_threshold_high",
                                          "manu_check_limit_value"};
}  // namespace refresh_meas_value_units

namespace units_meas_value_units_sv {
constexpr model::VariableName unit[] = {"meas_value_units_sv"};
constexpr model::VariableName dependents[] = {"manu_meas_value_sv"};
}  // namespace units_meas_value_units_sv

namespace refresh_manu_mode {
constexpr model::VariableName watch[] = {"manu_mode"};
constexpr model::VariableName update[] = {"meas_value_units",
                                          "manu_unit_display",
                                          "manu_output_select_output",
                                          "manu_output_lin_current_range",
                                          "manu_output_lin_low_meas",
                                          "manu_output_lin_low_temp",
                                          "manu_output_lin_low_c2_meas_val",
                                          "manu_output_lin_high_meas",
                                          "manu_output_lin_high_temp",
                                          "manu_output_lin_high_c2_meas_val",
                                          "manu_output_sim_value",
                                          "manu_output_tab_option",
                                          "manu_output_tab_pair_count",
                                          "manu_output_tab_pair_select",
                                          "manu_output_tab_val_meas",
                                          "manu_output_tab_val_temp",
                                          "manu_output_tab_val_c2_meas_val",
                                          "manu_output_tab_val_current",
                                          "manu_output_tab_status",
                                          "manu_relay_select_relay",
                                          "manu_relay_pv_switch_on",
                                          "manu_relay_temp_switch_on",
                                          "manu_relay_pv_switch_off",
                                          "manu_relay_temp_switch_off",
                                          "manu_relay_switch_on_delay",
                                          "manu_relay_switch_off_delay",
                                          "manu_relay_pv_alarm_threshold",
                                          "manu_relay_temp_alarm_threshold",
                                          "manu_relay_min_max",
                                          "manu_relay_PID_nominal_value",
                                          "manu_relay_PID_Kp",
                                          "manu_relay_PID_Tn",
                                          "manu_relay_PID_Tv",
                                          "manu_relay_PID_charac",
                                          "manu_relay_PID_mode",
                                          "manu_relay_PID_pulse_period",
                                          "manu_relay_PID_pulse_freq",
                                          "manu_relay_PID_switch_on_min",
                                          "manu_relay_PID_basic_load",
                                          "manu_relay_timer_clean_time",
                                          "manu_relay_timer_pause_time",
                                          "manu_relay_timer_pause_time_min",
                                          "manu_relay_clean_start_pulse",
                                          "manu_relay_clean_start_time",
                                          "manu_relay_clean_time",
                                          "manu_relay_clean_after_time",
                                          "manu_relay_clean_cycles",
                                          "manu_relay_clean_time_pause",
                                          "manu_relay_clean_time_pause_min",
                                          "manu_relay_clean_economy",
                                          "manu_meas_value_main",
                                          "manu_output_lin_high_meas",
                                          "manu_output_tab_val_meas",
                                          "manu_output_lin_low_c2_meas_val",
                                          "manu_output_lin_high_c2_meas_val",
                                          "manu_output_tab_val_c2_meas_val",
                                          "manu_relay_pv_switch_on",
                                          "manu_relay_pv_switch_off",
                                          "manu_relay_pv_alarm_threshold",
                                          "manu_relay_PID_nominal_value",
                                          "meas_upper_range_value",
                                          "meas_lower_range_value",
                                          "manu_pv_process_entry",
                                          "manu_pv_offset",
                                          "manu_check_threshold_low",
                                          "manu_check_threshold_high",
                                          "manu_check_limit_value",
                                          "manu_format_display",
                                          "manu_unit_display",
                                          "manu_format_display",
                                          "manu_sensor_type",
                                          "manu_damping_measure_value",
                                          "manu_wiper",
                                          "manu_wipe_time",
                                          "manu_wipe_pause",
                                          "manu_used_data_set",
                                          "manu_copy_data_set",
                                          "manu_refl_adjust_mode",
                                          "manu_gas_bubble",
                                          "manu_input_control_switch",
                                          "manu_input_switch_off_delay",
                                          "manu_input_switch_on_delay",
                                          "manu_input_switch_off_dir",
                                          "manu_input_PID_control",
                                          "manu_input_intusion_ampl"};
}  // namespace refresh_manu_mode

namespace units_manu_conc_unit {
constexpr model::VariableName unit[] = {"manu_unit_display"};
constexpr model::VariableName dependents[] = {"manu_conc_tab_concentration"};
}  // namespace units_manu_conc_unit

namespace refresh_manu_format_display {
constexpr model::VariableName watch[] = {"manu_format_display"};
constexpr model::VariableName update[] = {"manu_conc_tab_concentration",
                                          "manu_meas_value_main",
                                          "manu_output_lin_low_meas",
                                          "manu_output_lin_high_meas",
                                          "manu_output_tab_val_meas",
                                          "manu_output_lin_low_c2_meas_val",
                                          "manu_output_lin_high_c2_meas_val",
                                          "manu_output_tab_val_c2_meas_val",
                                          "manu_relay_pv_switch_on",
                                          "manu_relay_pv_switch_off",
                                          "manu_relay_pv_alarm_threshold",
                                          "manu_relay_PID_nominal_value",
                                          "meas_upper_range_value",
                                          "meas_lower_range_value",
                                          "manu_pv_process_entry",
                                          "manu_pv_offset",
                                          "manu_check_threshold_low",
                                          "manu_check_threshold_high",
                                          "manu_check_limit_value"};
}  // namespace refresh_manu_format_display

namespace refresh_manu_temperature_process_entry {
constexpr model::VariableName watch[] = {"manu_temperature_process_entry"};
constexpr model::VariableName update[] = {"manu_temperature_offset"};
}  // namespace refresh_manu_temperature_process_entry

namespace refresh_manu_temperature_offset {
constexpr model::VariableName watch[] = {"manu_temperature_offset"};
constexpr model::VariableName update[] = {"manu_temperature_process_entry"};
}  // namespace refresh_manu_temperature_offset

namespace refresh_manu_output_select_output {
constexpr model::VariableName watch[] = {"manu_output_select_output"};
constexpr model::VariableName update[] = {
    "manu_output2_select_unit",         "manu_output_select_type",
    "manu_output_lin_current_range",    "manu_output_lin_low_meas",
    "manu_output_lin_low_temp",         "manu_output_lin_low_c2_meas_val",
    "manu_output_lin_high_meas",        "manu_output_lin_high_temp",
    "manu_output_lin_high_c2_meas_val", "manu_output_sim_value",
    "manu_output_tab_option",           "manu_output_tab_pair_count",
    "manu_output_tab_pair_select",      "manu_output_tab_val_meas",
    "manu_output_tab_val_temp",         "manu_output_tab_val_c2_meas_val",
    "manu_output_tab_val_current",      "manu_output_tab_status"};
}  // namespace refresh_manu_output_select_output

namespace refresh_manu_output2_select_unit {
constexpr model::VariableName watch[] = {"manu_output2_select_unit"};
constexpr model::VariableName update[] = {
    "manu_output_select_type",         "manu_output_lin_current_range",
    "manu_output_lin_low_meas",        "manu_output_lin_low_temp",
    "manu_output_lin_low_c2_meas_val", "manu_output_lin_high_meas",
    "manu_output_lin_high_temp",       "manu_output_lin_high_c2_meas_val",
    "manu_output_sim_value",           "manu_output_tab_option",
    "manu_output_tab_pair_count",      "manu_output_tab_pair_select",
    "manu_output_tab_val_meas",        "manu_output_tab_val_temp",
    "manu_output_tab_val_c2_meas_val", "manu_output_tab_val_current",
    "manu_output_tab_status"};
}  // namespace refresh_manu_output2_select_unit

namespace refresh_manu_output_select_type {
constexpr model::VariableName watch[] = {"manu_output_select_type"};
constexpr model::VariableName update[] = {
    "manu_output_lin_current_range",    "manu_output_lin_low_meas",
    "manu_output_lin_low_temp",         "manu_output_lin_low_c2_meas_val",
    "manu_output_lin_high_meas",        "manu_output_lin_high_temp",
    "manu_output_lin_high_c2_meas_val", "manu_output_sim_value",
    "manu_output_tab_option",           "manu_output_tab_pair_count",
    "manu_output_tab_pair_select",      "manu_output_tab_val_meas",
    "manu_output_tab_val_temp",         "manu_output_tab_val_c2_meas_val",
    "manu_output_tab_val_current",      "manu_output_tab_status"};
}  // namespace refresh_manu_output_select_type

namespace refresh_manu_output_tab_option {
constexpr model::VariableName watch[] = {"manu_output_tab_option"};
constexpr model::VariableName update[] = {"manu_output_tab_pair_select", "manu_output_tab_status"};
}  // namespace refresh_manu_output_tab_option

namespace refresh_manu_output_tab_pair_count {
constexpr model::VariableName watch[] = {"manu_output_tab_pair_count"};
constexpr model::VariableName update[] = {
    "manu_output_tab_pair_select",     "manu_output_tab_val_meas",    "manu_output_tab_val_temp",
    "manu_output_tab_val_c2_meas_val", "manu_output_tab_val_current", "manu_output_tab_status"};
}  // namespace refresh_manu_output_tab_pair_count

namespace refresh_manu_output_tab_pair_select {
constexpr model::VariableName watch[] = {"manu_output_tab_pair_select"};
constexpr model::VariableName update[] = {
    "manu_output_tab_option",          "manu_output_tab_val_meas",    "manu_output_tab_val_temp",
    "manu_output_tab_val_c2_meas_val", "manu_output_tab_val_current", "manu_output_tab_status"};
}  // namespace refresh_manu_output_tab_pair_select

namespace refresh_manu_output_tab_status {
constexpr model::VariableName watch[] = {"manu_output_tab_val_meas", "manu_output_tab_val_temp",
                                         "manu_output_tab_val_c2_meas_val",
                                         "manu_output_tab_val_current"};
constexpr model::VariableName update[] = {"manu_output_tab_status"};
}  // namespace refresh_manu_output_tab_status

namespace refresh_manu_relay_select_relay {
constexpr model::VariableName watch[] = {"manu_relay_select_relay"};
constexpr model::VariableName update[] = {"manu_relay_function",
                                          "manu_relay_enabled",
                                          "manu_relay_pv_switch_on",
                                          "manu_relay_temp_switch_on",
                                          "manu_relay_pv_switch_off",
                                          "manu_relay_temp_switch_off",
                                          "manu_relay_switch_on_delay",
                                          "manu_relay_switch_off_delay",
                                          "manu_relay_pv_alarm_threshold",
                                          "manu_relay_temp_alarm_threshold",
                                          "manu_relay_min_max",
                                          "manu_relay_PID_nominal_value",
                                          "manu_relay_PID_Kp",
                                          "manu_relay_PID_Tn",
                                          "manu_relay_PID_Tv",
                                          "manu_relay_PID_charac",
                                          "manu_relay_PID_mode",
                                          "manu_relay_PID_pulse_period",
                                          "manu_relay_PID_pulse_freq",
                                          "manu_relay_PID_switch_on_min",
                                          "manu_relay_timer_clean_time",
                                          "manu_relay_timer_pause_time",
                                          "manu_relay_timer_pause_time_min",
                                          "manu_relay_clean_start_pulse",
                                          "manu_relay_clean_start_time",
                                          "manu_relay_clean_time",
                                          "manu_relay_clean_after_time",
                                          "manu_relay_clean_cycles",
                                          "manu_relay_clean_time_pause",
                                          "manu_relay_clean_time_pause_min",
                                          "manu_relay_clean_economy"};
}  // namespace refresh_manu_relay_select_relay

namespace refresh_manu_relay_function {
constexpr model::VariableName watch[] = {"manu_relay_function"};
constexpr model::VariableName update[] = {"manu_relay_enabled",
                                          "manu_relay_pv_switch_on",
                                          "manu_relay_temp_switch_on",
                                          "manu_relay_pv_switch_off",
                                          "manu_relay_temp_switch_off",
                                          "manu_relay_switch_on_delay",
                                          "manu_relay_switch_off_delay",
                                          "manu_relay_pv_alarm_threshold",
                                          "manu_relay_temp_alarm_threshold",
                                          "manu_relay_min_max",
                                          "manu_relay_PID_nominal_value",
                                          "manu_relay_PID_Kp",
                                          "manu_relay_PID_Tn",
                                          "manu_relay_PID_Tv",
                                          "manu_relay_PID_charac",
                                          "manu_relay_PID_mode",
                                          "manu_relay_PID_pulse_period",
                                          "manu_relay_PID_pulse_freq",
                                          "manu_relay_PID_switch_on_min",
                                          "manu_relay_PID_basic_load",
                                          "manu_relay_timer_pause_time",
                                          "manu_relay_timer_pause_time_min",
                                          "manu_relay_clean_start_pulse",
                                          "manu_relay_clean_start_time",
                                          "manu_relay_clean_time",
                                          "manu_relay_clean_after_time",
                                          "manu_relay_clean_cycles",
                                          "manu_relay_clean_time_pause",
                                          "manu_relay_clean_time_pause_min",
                                          "manu_relay_clean_economy"};
}  // namespace refresh_manu_relay_function

namespace refresh_manu_relay_pv_switch_on {
constexpr model::VariableName watch[] = {"manu_relay_pv_switch_on"};
constexpr model::VariableName update[] = {"manu_relay_min_max"};
}  // namespace refresh_manu_relay_pv_switch_on

namespace refresh_manu_relay_pv_switch_off {
constexpr model::VariableName watch[] = {"manu_relay_pv_switch_off"};
constexpr model::VariableName update[] = {"manu_relay_min_max"};
}  // namespace refresh_manu_relay_pv_switch_off

namespace refresh_manu_relay_temp_switch_on {
constexpr model::VariableName watch[] = {"manu_relay_temp_switch_on"};
constexpr model::VariableName update[] = {"manu_relay_min_max"};
}  // namespace refresh_manu_relay_temp_switch_on

namespace refresh_manu_relay_temp_switch_off {
constexpr model::VariableName watch[] = {"manu_relay_temp_switch_off"};
constexpr model::VariableName update[] = {"manu_relay_min_max"};
}  // namespace refresh_manu_relay_temp_switch_off

namespace refresh_manu_check_threshold_enabled {
constexpr model::VariableName watch[] = {"manu_check_threshold_enabled"};
constexpr model::VariableName update[] = {"manu_check_threshold_low", "manu_check_threshold_high"};
}  // namespace refresh_manu_check_threshold_enabled

namespace refresh_manu_conc_tab_edit {
constexpr model::VariableName watch[] = {"manu_conc_tab_edit"};
constexpr model::VariableName update[] = {
    "manu_conc_tab_option",   "manu_conc_tab_point_number",  "manu_conc_tab_point_select",
    "manu_conc_tab_meas_val", "manu_conc_tab_concentration", "manu_conc_tab_status"};
}  // namespace refresh_manu_conc_tab_edit

namespace refresh_manu_conc_tab_option {
constexpr model::VariableName watch[] = {"manu_conc_tab_option"};
constexpr model::VariableName update[] = {"manu_conc_tab_point_select", "manu_conc_tab_status"};
}  // namespace refresh_manu_conc_tab_option

namespace refresh_manu_conc_tab_point_number {
constexpr model::VariableName watch[] = {"manu_conc_tab_point_number"};
constexpr model::VariableName update[] = {"manu_conc_tab_point_select", "manu_conc_tab_meas_val",
                                          "manu_conc_tab_concentration", "manu_conc_tab_status"};
}  // namespace refresh_manu_conc_tab_point_number

namespace refresh_manu_conc_tab_point_select {
constexpr model::VariableName watch[] = {"manu_conc_tab_point_select"};
constexpr model::VariableName update[] = {"manu_conc_tab_option", "manu_conc_tab_meas_val",
                                          "manu_conc_tab_concentration", "manu_conc_tab_status"};
}  // namespace refresh_manu_conc_tab_point_select

namespace refresh_manu_conc_tab_status {
constexpr model::VariableName watch[] = {"manu_conc_tab_meas_val", "manu_conc_tab_concentration"};
constexpr model::VariableName update[] = {"manu_conc_tab_status"};
}  // namespace refresh_manu_conc_tab_status

namespace units_manu_alarm_delay {
constexpr model::VariableName unit[] = {"manu_alarm_delay_unit"};
constexpr model::VariableName dependents[] = {"manu_alarm_delay", "manu_check_error_delay"};
}  // namespace units_manu_alarm_delay

namespace refresh_manu_alarm_error_code_select {
constexpr model::VariableName watch[] = {"manu_alarm_error_code_select"};
constexpr model::VariableName update[] = {"manu_alarm_error_state", "manu_alarm_contact_enabled",
                                          "manu_alarm_current_enabled",
                                          "manu_alarm_cleaning_trigger"};
}  // namespace refresh_manu_alarm_error_code_select

namespace refresh_main {
constexpr model::VariableName watch[] = {"manu_alarm_enable_code", "manu_mode", "manu_sensor_type",
                                         "manu_reset_device"};
constexpr model::VariableName update[] = {"physical_signaling_code",
                                          "device_type",
                                          "xmtr_specific_status_0",
                                          "xmtr_specific_status_1",
                                          "xmtr_specific_status_2",
                                          "xmtr_specific_status_3",
                                          "response_preambles",
                                          "burst_command_number",
                                          "burst_mode_select",
                                          "manu_meas_value_main",
                                          "manu_meas_value_sv",
                                          "manu_meas_value_temperature",
                                          "manu_unit_display",
                                          "manu_format_display",
                                          "manu_damping_measure_value",
                                          "manu_analog_value",
                                          "manu_pv_process_entry",
                                          "manu_pv_offset",
                                          "manu_wiper",
                                          "manu_wipe_time",
                                          "manu_used_data_set",
                                          "manu_copy_data_set",
                                          "manu_refl_adjust_mode",
                                          "manu_gas_bubble",
                                          "manu_temperature_process_entry",
                                          "manu_temperature_offset",
                                          "manu_input_control_switch",
                                          "manu_input_switch_off_delay",
                                          "manu_input_switch_on_delay",
                                          "manu_input_off_limit",
                                          "manu_input_switch_off_dir",
                                          "manu_input_PID_control",
                                          "manu_input_intusion_ampl",
                                          "manu_output_select_output",
                                          "manu_output2_select_unit",
                                          "manu_output_select_type",
                                          "manu_output_lin_current_range",
                                          "manu_output_lin_low_meas",
                                          "manu_output_lin_low_temp",
                                          "manu_output_lin_low_c2_meas_val",
                                          "manu_output_lin_high_meas",
                                          "manu_output_lin_high_temp",
                                          "manu_output_lin_high_c2_meas_val",
                                          "manu_output_sim_value",
                                          "manu_output_tab_option",
                                          "manu_output_tab_pair_count",
                                          "manu_output_tab_pair_select",
                                          "manu_output_tab_val_meas",
                                          "manu_output_tab_val_temp",
                                          "manu_output_tab_val_c2_meas_val",
                                          "manu_output_tab_val_current",
                                          "manu_relay_select_relay",
                                          "manu_relay_function",
                                          "manu_relay_enabled",
                                          "manu_relay_pv_switch_on",
                                          "manu_relay_temp_switch_on",
                                          "manu_relay_pv_switch_off",
                                          "manu_relay_temp_switch_off",
                                          "manu_relay_switch_on_delay",
                                          "manu_relay_switch_off_delay",
                                          "manu_relay_pv_alarm_threshold",
                                          "manu_relay_temp_alarm_threshold",
                                          "manu_relay_min_max",
                                          "manu_relay_PID_nominal_value",
                                          "manu_relay_PID_Kp",
                                          "manu_relay_PID_Tn",
                                          "manu_relay_PID_Tv",
                                          "manu_relay_PID_charac",
                                          "manu_relay_PID_mode",
                                          "manu_relay_PID_pulse_period",
                                          "manu_relay_PID_pulse_freq",
                                          "manu_relay_PID_switch_on_min",
                                          "manu_relay_PID_basic_load",
                                          "manu_relay_timer_clean_time",
                                          "manu_relay_timer_pause_time",
                                          "manu_relay_timer_pause_time_min",
                                          "manu_relay_clean_start_pulse",
                                          "manu_relay_clean_start_time",
                                          "manu_relay_clean_time",
                                          "manu_relay_clean_after_time",
                                          "manu_relay_clean_cycles",
                                          "manu_relay_clean_time_pause",
                                          "manu_relay_clean_economy",
                                          "manu_conc_tab_actual",
                                          "manu_conc_tab_edit",
                                          "manu_conc_tab_option",
                                          "manu_conc_tab_point_number",
                                          "manu_conc_tab_point_select",
                                          "manu_conc_tab_meas_val",
                                          "manu_conc_tab_concentration",
                                          "manu_conc_tab_status",
                                          "manu_check_threshold_enabled",
                                          "manu_check_error_delay",
                                          "manu_check_threshold_low",
                                          "manu_check_threshold_high",
                                          "manu_check_monitoring_enabled",
                                          "manu_check_low_alarm_time_max",
                                          "manu_check_high_alarm_time_max",
                                          "manu_check_limit_value",
                                          "phys_actual_error_code",
                                          "manu_alarm_contact_type",
                                          "manu_alarm_delay_unit",
                                          "manu_alarm_delay",
                                          "manu_alarm_error_code_select",
                                          "manu_alarm_error_state",
                                          "manu_alarm_contact_enabled",
                                          "manu_alarm_current_enabled",
                                          "manu_alarm_cleaning_trigger",
                                          "manu_hold_configuration",
                                          "manu_hold_time",
                                          "manu_s_version_enabled",
                                          "manu_cleaning_function_enabled",
                                          "phys_tag_desc",
                                          "manu_SW_version",
                                          "manu_Serial_No",
                                          "manu_contact_number",
                                          "manu_relay_number",
                                          "variable_array_main_index",
                                          "variable_array_index_manu_mode",
                                          "variable_array_index_manu_mode_1",
                                          "unit_manu_mode",
                                          "variable_array_index_2_lin",
                                          "variable_array_index_2_lin_c2_meas_val",
                                          "variable_array_index_2_sim",
                                          "variable_array_index_2_tab",
                                          "variable_array_index_2_tab_c2_meas_val",
                                          "variable_array_index_4_pvtemp",
                                          "variable_array_index_4_PID",
                                          "variable_array_index_4_timer",
                                          "variable_array_index_4_clean",
                                          "unit_manu_conc_tab_concentration",
                                          "unit_manu_alarm_delay",
                                          "unit_none",
                                          "unit_deg",
                                          "unit_mA",
                                          "unit_sec",
                                          "unit_min",
                                          "unit_percent",
                                          "unit_FNU",
                                          "meas_value_units",
                                          "meas_value_units_sv",
                                          "meas_analog_value",
                                          "meas_percent_range",
                                          "meas_sensor_units",
                                          "meas_lower_sensor_limit",
                                          "meas_minimum_span",
                                          "meas_sensor_serial_number",
                                          "meas_alarm_select",
                                          "meas_transfer_function",
                                          "meas_upper_range_value",
                                          "meas_lower_range_value",
                                          "meas_damping_value",
                                          "manu_meas_value_main",
                                          "manu_output_lin_low_meas",
                                          "manu_output_lin_high_meas",
                                          "manu_output_tab_val_meas",
                                          "manu_output_lin_low_c2_meas_val",
                                          "manu_output_lin_high_c2_meas_val",
                                          "manu_output_tab_val_c2_meas_val",
                                          "manu_relay_pv_switch_on",
                                          "manu_relay_pv_switch_off",
                                          "manu_relay_pv_alarm_threshold",
                                          "manu_relay_PID_nominal_value",
                                          "meas_upper_range_value",
                                          "meas_lower_range_value",
                                          "manu_pv_process_entry",
                                          "manu_pv_offset",
                                          "manu_check_threshold_low",
                                          "manu_check_threshold_high",
                                          "manu_check_limit_value",
                                          "manu_output_lin_current_range",
                                          "manu_output_lin_low_meas",
                                          "manu_output_lin_low_temp",
                                          "manu_output_lin_low_c2_meas_val",
                                          "manu_output_lin_high_meas",
                                          "manu_output_lin_high_c2_meas_val",
                                          "manu_output_sim_value",
                                          "manu_output_tab_option",
                                          "manu_output_tab_pair_count",
                                          "manu_output_tab_pair_select",
                                          "manu_output_tab_val_meas",
                                          "manu_output_tab_val_temp",
                                          "manu_output_tab_val_c2_meas_val",
                                          "manu_output_tab_val_current",
                                          "manu_output_tab_status",
                                          "manu_relay_enabled",
                                          "manu_relay_pv_switch_on",
                                          "manu_relay_temp_switch_on",
                                          "manu_relay_pv_switch_off",
                                          "manu_relay_temp_switch_off",
                                          "manu_relay_switch_on_delay",
                                          "manu_relay_switch_off_delay",
                                          "manu_relay_pv_alarm_threshold",
                                          "manu_relay_temp_alarm_threshold",
                                          "manu_relay_min_max",
                                          "manu_relay_PID_nominal_value",
                                          "manu_relay_PID_Kp",
                                          "manu_relay_PID_Tn",
                                          "manu_relay_PID_Tv",
                                          "manu_relay_PID_charac",
                                          "manu_relay_PID_mode",
                                          "manu_relay_PID_pulse_period",
                                          "manu_relay_PID_pulse_freq",
                                          "manu_relay_PID_switch_on_min",
                                          "manu_relay_PID_basic_load",
                                          "manu_relay_timer_clean_time",
                                          "manu_relay_timer_pause_time_min",
                                          "manu_relay_clean_start_pulse",
                                          "manu_relay_clean_start_time",
                                          "manu_relay_clean_time",
                                          "manu_relay_clean_after_time",
                                          "manu_relay_clean_cycles",
                                          "manu_relay_clean_time_pause",
                                          "manu_relay_clean_time_pause_min",
                                          "manu_relay_clean_economy",
                                          "manu_unit_display",
                                          "manu_format_display",
                                          "manu_sensor_type",
                                          "manu_damping_measure_value",
                                          "manu_wiper",
                                          "manu_wipe_time",
                                          "manu_wipe_pause",
                                          "manu_used_data_set",
                                          "manu_copy_data_set",
                                          "manu_refl_adjust_mode",
                                          "manu_gas_bubble",
                                          "manu_input_control_switch",
                                          "manu_input_switch_off_delay",
                                          "manu_input_switch_on_delay",
                                          "manu_input_off_limit",
                                          "manu_input_switch_off_dir",
                                          "manu_input_PID_control",
                                          "manu_input_intusion_ampl"};
}  // namespace refresh_main

constexpr Relation kRelations[] = {
    {"units_sensor_units", kUnit, units_sensor_units::unit, units_sensor_units::dependents},
    {"units_manu_conduct_unit", kUnit, units_manu_conduct_unit::unit,
     units_manu_conduct_unit::dependents},
    {"refresh_meas_value_units", kRefresh, refresh_meas_value_units::watch,
     refresh_meas_value_units::update},
    {"units_meas_value_units_sv", kUnit, units_meas_value_units_sv::unit,
     units_meas_value_units_sv::dependents},
    {"refresh_manu_mode", kRefresh, refresh_manu_mode::watch, refresh_manu_mode::update},
    {"units_manu_conc_unit", kUnit, units_manu_conc_unit::unit, units_manu_conc_unit::dependents},
    {"refresh_manu_format_display", kRefresh, refresh_manu_format_display::watch,
     refresh_manu_format_display::update},
    {"refresh_manu_temperature_process_entry", kRefresh,
     refresh_manu_temperature_process_entry::watch, refresh_manu_temperature_process_entry::update},
    {"refresh_manu_temperature_offset", kRefresh, refresh_manu_temperature_offset::watch,
     refresh_manu_temperature_offset::update},
    {"refresh_manu_output_select_output", kRefresh, refresh_manu_output_select_output::watch,
     refresh_manu_output_select_output::update},
    {"refresh_manu_output2_select_unit", kRefresh, refresh_manu_output2_select_unit::watch,
     refresh_manu_output2_select_unit::update},
    {"refresh_manu_output_select_type", kRefresh, refresh_manu_output_select_type::watch,
     refresh_manu_output_select_type::update},
    {"refresh_manu_output_tab_option", kRefresh, refresh_manu_output_tab_option::watch,
     refresh_manu_output_tab_option::update},
    {"refresh_manu_output_tab_pair_count", kRefresh, refresh_manu_output_tab_pair_count::watch,
     refresh_manu_output_tab_pair_count::update},
    {"refresh_manu_output_tab_pair_select", kRefresh, refresh_manu_output_tab_pair_select::watch,
     refresh_manu_output_tab_pair_select::update},
    {"refresh_manu_output_tab_status", kRefresh, refresh_manu_output_tab_status::watch,
     refresh_manu_output_tab_status::update},
    {"refresh_manu_relay_select_relay", kRefresh, refresh_manu_relay_select_relay::watch,
     refresh_manu_relay_select_relay::update},
    {"refresh_manu_relay_function", kRefresh, refresh_manu_relay_function::watch,
     refresh_manu_relay_function::update},
    {"refresh_manu_relay_pv_switch_on", kRefresh, refresh_manu_relay_pv_switch_on::watch,
     refresh_manu_relay_pv_switch_on::update},
    {"refresh_manu_relay_pv_switch_off", kRefresh, refresh_manu_relay_pv_switch_off::watch,
     refresh_manu_relay_pv_switch_off::update},
    {"refresh_manu_relay_temp_switch_on", kRefresh, refresh_manu_relay_temp_switch_on::watch,
     refresh_manu_relay_temp_switch_on::update},
    {"refresh_manu_relay_temp_switch_off", kRefresh, refresh_manu_relay_temp_switch_off::watch,
     refresh_manu_relay_temp_switch_off::update},
    {"refresh_manu_check_threshold_enabled", kRefresh, refresh_manu_check_threshold_enabled::watch,
     refresh_manu_check_threshold_enabled::update},
    {"refresh_manu_conc_tab_edit", kRefresh, refresh_manu_conc_tab_edit::watch,
     refresh_manu_conc_tab_edit::update},
    {"refresh_manu_conc_tab_option", kRefresh, refresh_manu_conc_tab_option::watch,
     refresh_manu_conc_tab_option::update},
    {"refresh_manu_conc_tab_point_number", kRefresh, refresh_manu_conc_tab_point_number::watch,
     refresh_manu_conc_tab_point_number::update},
    {"refresh_manu_conc_tab_point_select", kRefresh, refresh_manu_conc_tab_point_select::watch,
     refresh_manu_conc_tab_point_select::update},
    {"refresh_manu_conc_tab_status", kRefresh, refresh_manu_conc_tab_status::watch,
     refresh_manu_conc_tab_status::update},
    {"units_manu_alarm_delay", kUnit, units_manu_alarm_delay::unit,
     units_manu_alarm_delay::dependents},
    {"refresh_manu_alarm_error_code_select", kRefresh, refresh_manu_alarm_error_code_select::watch,
     refresh_manu_alarm_error_code_select::update},
    {"refresh_main", kRefresh, refresh_main::watch, refresh_main::update},
};

constexpr auto kRelationNames = [] {
  std::array<RelationName, std::size(kRelations)> names{};
  for (std::size_t i = 0; i < names.size(); ++i)
    names[i] = {kRelations[i].name, kRelations[i].kind};
  return names;
}();
constexpr model::NameIndex kNameIndex{model::namesOf(kRelations)};

const Relation* find(std::string_view name, ItemKind kind) {
  const Relation* relation = model::findByName(kRelations, kNameIndex, name);
  return relation && relation->kind == kind ? relation : nullptr;
}

// Adds a fresh variable reference per name to the list that `list` returns at each addition.
template <class GetList>
void addVariables(Names names, GetList list) {
  for (model::VariableName name : names) {
    Ref<host::IItemRef> ref = model::makeRef(name, ItemKind::Variable);
    list()->Add(ref);
  }
}

}  // namespace

std::span<const RelationName> relationNames() {
  return kRelationNames;
}

bool computeRefresh(const model::Context&, std::string_view name,
                    const Ref<host::IRefreshRelation>& obj) {
  const Relation* relation = find(name, kRefresh);
  if (!relation) return false;
  obj->SetUpdateItems(host::create<host::IItemRefList>());
  addVariables(relation->update, [&] { return obj->UpdateItems(); });
  obj->SetWatchItems(host::create<host::IItemRefList>());
  addVariables(relation->watch, [&] { return obj->WatchItems(); });
  return true;
}

bool computeUnit(const model::Context&, std::string_view name,
                 const Ref<host::IUnitRelation>& obj) {
  const Relation* relation = find(name, kUnit);
  if (!relation) return false;
  obj->SetUnitVariable(model::makeRef(relation->watch.front(), ItemKind::Variable));
  obj->SetDependents(host::create<host::IItemRefList>());
  addVariables(relation->update, [&] { return obj->Dependents(); });
  return true;
}

}  // namespace relations
