#include "app/default_values.h"

#include <string_view>

namespace ddhost {
namespace {

// A turbidity transmitter as delivered and installed at a clarifier inlet:
// - measuring in FNU (manu_mode 0) with two decimals (manu_format_display 1); the special-unit
//   display is unused (manu_unit_display 251 "None"), so unit and format choice are invalid;
// - S version (concentration table, limit check) and cleaning function present;
// - one contact input (manu_contact_number 1) switching between the two current outputs, output 1
//   selected (manu_output_select_output 0), linear 4-20 mA over 0-100 FNU;
// - two relays (manu_relay_number 2), relay 1 a limit contact on the measured value;
// - the external current input fitted (current_input_enabled 1) but not switching the controller;
// - every INDEX variable at an element number of its array, unit variables at their unit codes;
// - measured values as floats, identity and service data as a real device reports them.
// The lookup-table variables (unique_device_type_code ... company_identification_code) hold no
// value: they only carry enumerations.
enum class Kind { Integer, Real, Text };

struct Default {
  std::string_view name;
  Kind kind;
  double number;
  std::string_view text;
};

constexpr Default integer(std::string_view name, long long value) {
  return {name, Kind::Integer, static_cast<double>(value), {}};
}
constexpr Default real(std::string_view name, double value) {
  return {name, Kind::Real, value, {}};
}
constexpr Default text(std::string_view name, std::string_view value) {
  return {name, Kind::Text, 0, value};
}

constexpr Default kDefaults[] = {
    // HART identity, status and protocol data.
    integer("response_code", 0),
    integer("comm_status", 0),
    integer("device_status", 0),
    integer("manufacturer_id", 17),
    integer("device_type", 149),
    integer("request_preambles", 5),
    integer("universal_revision", 5),
    integer("transmitter_revision", 2),
    integer("software_revision", 24),
    integer("hardware_revision", 1),
    integer("physical_signaling_code", 0),
    integer("device_flags", 0),
    integer("device_id", 304113),
    integer("polling_address", 0),
    text("tag", "TURB-101"),
    text("message", "CLARIFIER 2 INLET TURBIDITY"),
    text("descriptor", "INLET TURBIDITY"),
    text("date", "15/03/2024"),
    integer("write_protect", 0),
    integer("private_label_distributor", 17),
    integer("final_assembly_number", 2311040),
    integer("xmtr_specific_status_0", 0),
    integer("xmtr_specific_status_1", 0),
    integer("xmtr_specific_status_2", 0),
    integer("xmtr_specific_status_3", 0),
    integer("response_preambles", 5),
    integer("burst_command_number", 1),
    integer("burst_mode_select", 0),
    // Measurement, operating mode and sensor.
    real("manu_meas_value_main", 12.47),
    real("manu_meas_value_sv", 21.8),
    real("manu_meas_value_temperature", 21.8),
    integer("manu_mode", 0),
    integer("manu_unit_display", 251),
    integer("manu_format_display", 1),
    integer("manu_sensor_type", 0),
    integer("manu_damping_measure_value", 10),
    real("manu_analog_value", 0.842),
    real("manu_pv_process_entry", 12.47),
    real("manu_pv_offset", 0.0),
    integer("manu_wiper", 2),
    integer("manu_wipe_time", 15),
    integer("manu_wipe_pause", 60),
    integer("manu_used_data_set", 1),
    integer("manu_copy_data_set", 0),
    integer("manu_refl_adjust_mode", 0),
    real("manu_gas_bubble", 20.0),
    real("manu_temperature_process_entry", 21.8),
    real("manu_temperature_offset", 0.0),
    // Current input.
    integer("manu_input_control_switch", 0),
    integer("manu_input_switch_off_delay", 10),
    integer("manu_input_switch_on_delay", 10),
    integer("manu_input_off_limit", 10),
    integer("manu_input_switch_off_dir", 0),
    integer("manu_input_PID_control", 0),
    integer("manu_input_intusion_ampl", 50),
    // Current outputs: output 1, linear 4-20 mA.
    integer("manu_output_select_output", 0),
    integer("manu_output2_select_unit", 0),
    integer("manu_output_select_type", 0),
    integer("manu_output_lin_current_range", 1),
    real("manu_output_lin_low_meas", 0.0),
    real("manu_output_lin_low_temp", 0.0),
    real("manu_output_lin_low_c2_meas_val", 0.0),
    real("manu_output_lin_high_meas", 100.0),
    real("manu_output_lin_high_temp", 50.0),
    real("manu_output_lin_high_c2_meas_val", 100.0),
    real("manu_output_sim_value", 12.0),
    integer("manu_output_tab_option", 0),
    integer("manu_output_tab_pair_count", 2),
    integer("manu_output_tab_pair_select", 1),
    real("manu_output_tab_val_meas", 0.0),
    real("manu_output_tab_val_temp", 0.0),
    real("manu_output_tab_val_c2_meas_val", 0.0),
    real("manu_output_tab_val_current", 4.0),
    integer("manu_output_tab_status", 0),
    // Relays: relay 1 of 2 selected, a limit contact on the measured value.
    integer("manu_relay_select_relay", 0),
    integer("manu_relay_function", 1),
    integer("manu_relay_enabled", 1),
    real("manu_relay_pv_switch_on", 40.0),
    real("manu_relay_temp_switch_on", 30.0),
    real("manu_relay_pv_switch_off", 35.0),
    real("manu_relay_temp_switch_off", 28.0),
    integer("manu_relay_switch_on_delay", 5),
    integer("manu_relay_switch_off_delay", 5),
    real("manu_relay_pv_alarm_threshold", 80.0),
    real("manu_relay_temp_alarm_threshold", 45.0),
    integer("manu_relay_min_max", 11),
    real("manu_relay_PID_nominal_value", 20.0),
    real("manu_relay_PID_Kp", 1.0),
    real("manu_relay_PID_Tn", 5.0),
    real("manu_relay_PID_Tv", 0.0),
    integer("manu_relay_PID_charac", 0),
    integer("manu_relay_PID_mode", 0),
    real("manu_relay_PID_pulse_period", 10.0),
    integer("manu_relay_PID_pulse_freq", 120),
    real("manu_relay_PID_switch_on_min", 0.5),
    integer("manu_relay_PID_basic_load", 0),
    integer("manu_relay_timer_clean_time", 30),
    integer("manu_relay_timer_pause_time", 360),
    integer("manu_relay_timer_pause_time_min", 60),
    integer("manu_relay_clean_start_pulse", 0),
    integer("manu_relay_clean_start_time", 10),
    integer("manu_relay_clean_time", 30),
    integer("manu_relay_clean_after_time", 10),
    integer("manu_relay_clean_cycles", 1),
    integer("manu_relay_clean_time_pause", 360),
    integer("manu_relay_clean_time_pause_min", 60),
    integer("manu_relay_clean_economy", 0),
    // Concentration table (S version), read mode, two points.
    integer("manu_conc_tab_actual", 1),
    integer("manu_conc_tab_edit", 1),
    integer("manu_conc_tab_option", 0),
    integer("manu_conc_tab_point_number", 2),
    integer("manu_conc_tab_point_select", 1),
    real("manu_conc_tab_meas_val", 0.0),
    real("manu_conc_tab_concentration", 0.0),
    integer("manu_conc_tab_status", 0),
    // Limit check and process monitoring, both off.
    integer("manu_check_threshold_enabled", 0),
    integer("manu_check_error_delay", 30),
    real("manu_check_threshold_low", 0.5),
    real("manu_check_threshold_high", 90.0),
    integer("manu_check_monitoring_enabled", 0),
    integer("manu_check_low_alarm_time_max", 60),
    integer("manu_check_high_alarm_time_max", 60),
    real("manu_check_limit_value", 50.0),
    // Alarm and hold.
    integer("phys_actual_error_code", 0),
    integer("manu_alarm_contact_type", 0),
    integer("manu_alarm_delay_unit", 0),
    integer("manu_alarm_delay", 10),
    integer("manu_alarm_error_code_select", 8),
    integer("manu_alarm_error_state", 0),
    integer("manu_alarm_contact_enabled", 1),
    integer("manu_alarm_current_enabled", 0),
    integer("manu_alarm_cleaning_trigger", 0),
    integer("manu_alarm_enable_code", 0),
    integer("manu_hold_configuration", 1),
    integer("manu_hold_time", 10),
    // Device options, service and identification.
    integer("manu_s_version_enabled", 1),
    integer("manu_cleaning_function_enabled", 1),
    integer("manu_reset_device", 0),
    text("phys_tag_desc", "TURB-101"),
    integer("phys_device_bus_address", 0),
    integer("manu_SW_version", 240),
    text("manu_Serial_No", "23110400417"),
    integer("manu_contact_number", 1),
    integer("manu_relay_number", 2),
    // Index, unit and option variables.
    integer("variable_array_main_index", 2),
    integer("current_input_enabled", 1),
    integer("variable_array_index_manu_mode", 0),
    integer("variable_array_index_manu_mode_1", 64),
    integer("unit_manu_mode", 246),
    integer("variable_array_index_2_lin", 35),
    integer("variable_array_index_2_lin_c2_meas_val", 35),
    integer("variable_array_index_2_sim", 35),
    integer("variable_array_index_2_tab", 35),
    integer("variable_array_index_2_tab_c2_meas_val", 35),
    integer("variable_array_index_4_pvtemp", 64),
    integer("variable_array_index_4_PID", 65),
    integer("variable_array_index_4_timer", 64),
    integer("variable_array_index_4_clean", 64),
    integer("unit_manu_conc_tab_concentration", 57),
    integer("unit_manu_alarm_delay", 51),
    integer("unit_none", 251),
    integer("unit_deg", 32),
    integer("unit_mA", 39),
    integer("unit_sec", 51),
    integer("unit_min", 50),
    integer("unit_percent", 57),
    integer("unit_FNU", 246),
    // The primary measurement in the common HART way: 0-100 FNU on 4-20 mA.
    integer("meas_value_units", 246),
    integer("meas_value_units_sv", 32),
    real("meas_analog_value", 5.995),
    real("meas_percent_range", 12.47),
    integer("meas_sensor_units", 250),
    real("meas_upper_sensor_limit", 4000.0),
    real("meas_lower_sensor_limit", 0.0),
    real("meas_minimum_span", 1.0),
    integer("meas_sensor_serial_number", 417),
    integer("meas_alarm_select", 0),
    integer("meas_transfer_function", 0),
    real("meas_upper_range_value", 100.0),
    real("meas_lower_range_value", 0.0),
    real("meas_damping_value", 10.0),
    // Host settings.
    integer("__TARN__PatchRev", 0),
    integer("__TARN__DynAvailTime", 10),
    integer("__TARN__StaticAvailTime", 300),
    integer("__TARN__RefreshOnConnect", 1),
    integer("__TARN__InterfaceVersion", 1),
};

}  // namespace

ValueSet defaultValues() {
  ValueSet values;
  for (const Default& entry : kDefaults) {
    switch (entry.kind) {
      case Kind::Integer:
        values.set(entry.name, platform::Variant::integer(static_cast<long long>(entry.number)));
        break;
      case Kind::Real:
        values.set(entry.name, platform::Variant::r8(entry.number));
        break;
      case Kind::Text:
        values.set(entry.name, platform::Variant::string(std::string(entry.text)));
        break;
    }
  }
  return values;
}

}  // namespace ddhost
