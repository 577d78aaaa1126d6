#include <cstdint>
#include <string>
#include <string_view>

#include "methods/bodies.h"
#include "methods/body_support.h"

namespace methods::bodies {
namespace {

// An index variable of command 145 and the transaction that carries it: the index selects the
// variable that the transaction writes from the array it indexes.
struct Selector {
  std::string_view indexVariable;
  std::int32_t transaction;
};
constexpr Selector kMainArray{"variable_array_main_index", kMainArrayTransaction};
constexpr Selector kTableArray{"variable_array_index_2_tab", 6};
constexpr Selector kPidArray{"variable_array_index_4_PID", 8};
constexpr Selector kTableC2MeasValArray{"variable_array_index_2_tab_c2_meas_val", 12};

// A value-transfer method: the edited variable whose post-edit action names it is the element
// `index` of the array its selector indexes.
struct Transfer {
  std::string_view method;
  Selector selector;
  std::int32_t index;
};

constexpr Transfer kTransfers[] = {
    {"send_manu_unit_display", kMainArray, 3},
    {"send_manu_format_display", kMainArray, 4},
    {"send_manu_temperature_process_entry", kMainArray, 24},
    {"send_manu_temperature_offset", kMainArray, 25},
    {"send_manu_output_select_output", kMainArray, 32},
    {"send_manu_output2_select_unit", kMainArray, 33},
    {"send_manu_output_select_type", kMainArray, 34},
    {"send_manu_output_tab_option", kTableArray, 35},
    {"send_manu_output_tab_pair_count", kTableArray, 36},
    {"send_manu_output_tab_pair_select", kTableArray, 37},
    {"send_manu_output_tab_option_c2_meas_val", kTableC2MeasValArray, 35},
    {"send_manu_output_tab_pair_count_c2_meas_val", kTableC2MeasValArray, 36},
    {"send_manu_output_tab_pair_select_c2_meas_val", kTableC2MeasValArray, 37},
    {"send_manu_relay_select_relay", kMainArray, 48},
    {"send_manu_relay_function", kMainArray, 49},
    {"send_manu_relay_PID_mode", kPidArray, 69},
    {"send_manu_conc_tab_edit", kMainArray, 81},
    {"send_manu_conc_tab_option", kMainArray, 82},
    {"send_manu_conc_tab_point_number", kMainArray, 83},
    {"send_manu_conc_tab_point_select", kMainArray, 84},
    {"send_manu_input_control_switch", kMainArray, 96},
    {"send_manu_check_threshold_enabled", kMainArray, 113},
    {"send_manu_check_monitoring_enabled", kMainArray, 117},
    {"send_manu_alarm_delay_unit", kMainArray, 130},
    {"send_manu_alarm_error_code_select", kMainArray, 132},
};

consteval const Transfer& transferOf(std::string_view method) {
  for (const Transfer& transfer : kTransfers)
    if (transfer.method == method) return transfer;
  throw "not a value-transfer method";
}

// Sends the edited variable's value as the host holds it: the body only selects it. Nothing is
// shown and no status is looked at; a failed exchange ends the run through the abort test.
void sendEditedValue(const Run& run, const Transfer& transfer) {
  BodyRun body(run);
  body.statusHandling(kIgnoreStatus);
  body.assignLong(std::string(transfer.selector.indexVariable), transfer.index);
  body.sendCommandTrans(kWriteMemberOfVariableArray, transfer.selector.transaction);
}

}  // namespace

void send_manu_unit_display(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_unit_display"));
}
void send_manu_format_display(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_format_display"));
}
void send_manu_temperature_process_entry(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_temperature_process_entry"));
}
void send_manu_temperature_offset(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_temperature_offset"));
}
void send_manu_output_select_output(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_output_select_output"));
}
void send_manu_output2_select_unit(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_output2_select_unit"));
}
void send_manu_output_select_type(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_output_select_type"));
}
void send_manu_output_tab_option(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_output_tab_option"));
}
void send_manu_output_tab_pair_count(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_output_tab_pair_count"));
}
void send_manu_output_tab_pair_select(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_output_tab_pair_select"));
}
void send_manu_output_tab_option_c2_meas_val(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_output_tab_option_c2_meas_val"));
}
void send_manu_output_tab_pair_count_c2_meas_val(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_output_tab_pair_count_c2_meas_val"));
}
void send_manu_output_tab_pair_select_c2_meas_val(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_output_tab_pair_select_c2_meas_val"));
}
void send_manu_relay_select_relay(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_relay_select_relay"));
}
void send_manu_relay_function(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_relay_function"));
}
void send_manu_relay_PID_mode(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_relay_PID_mode"));
}
void send_manu_conc_tab_edit(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_conc_tab_edit"));
}
void send_manu_conc_tab_option(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_conc_tab_option"));
}
void send_manu_conc_tab_point_number(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_conc_tab_point_number"));
}
void send_manu_conc_tab_point_select(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_conc_tab_point_select"));
}
void send_manu_input_control_switch(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_input_control_switch"));
}
void send_manu_check_threshold_enabled(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_check_threshold_enabled"));
}
void send_manu_check_monitoring_enabled(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_check_monitoring_enabled"));
}
void send_manu_alarm_delay_unit(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_alarm_delay_unit"));
}
void send_manu_alarm_error_code_select(const Run& run) {
  sendEditedValue(run, transferOf("send_manu_alarm_error_code_select"));
}
}  // namespace methods::bodies
