/*
 * Builds the conditions and handling callbacks that device variables share. Small functions return
 * model::Condition trees made from eq, ne, le, oneOf, ifElse and leading; output1Valid,
 * output2Valid and relayFunction are reused by the named validity conditions further down.
 * Handling callbacks test a condition against a context through holds and map the result to Read
 * or ReadWrite through writableWhen.
 */
#include "variables/rules.h"

#include <string>

#include "variables/catalogue.h"

namespace variables::rules {

using model::eq;
using model::holds;
using model::leading;

model::Condition output1Valid(std::int16_t type) {
  // Contact number 1 requires output select 0; with any other contact number the ifElse falls to
  // always(true), so for example contact number 2 accepts whichever output is selected.
  return leading(eq("manu_output_select_type", type),
                 model::ifElse(eq("manu_contact_number", 1), eq("manu_output_select_output", 0),
                               model::always(true)));
}

model::Condition output2Valid(std::int16_t type, std::int16_t unit) {
  // Four tests nested in the order type, contact number, output select and unit; output2Valid(2,
  // 1) needs type 2, contact number 1, output select 1 and unit 1.
  return leading(
      eq("manu_output_select_type", type),
      leading(eq("manu_contact_number", 1),
              leading(eq("manu_output_select_output", 1), eq("manu_output2_select_unit", unit))));
}

Handling tableHandling(const model::Context& context, const VariableSpec&) {
  // S version and table output are joined before the tab option is tested, so with tab option 1
  // but output type 0 the table stays read only.
  return writableWhen(context,
                      leading(eq("manu_s_version_enabled", 1) && eq("manu_output_select_type", 2),
                              eq("manu_output_tab_option", 1)));
}

std::string_view tablePostEdit(const model::Context& context, const VariableSpec& spec) {
  // Unlike output2Valid, this test ignores output type and contact number: select 1 with unit 1
  // picks postEditAlternative, and any other pair picks postEdit.
  const model::Condition measured =
      leading(eq("manu_output_select_output", 1), eq("manu_output2_select_unit", 1));
  return holds(context, measured) ? spec.postEditAlternative : spec.postEdit;
}

model::Condition relayPresent() {
  return model::ne("manu_relay_number", 0);
}

model::Condition relayFunction(std::int16_t k) {
  return leading(relayPresent(), eq("manu_relay_function", k));
}

model::Condition limitContact() {
  return leading(relayPresent(), eq("manu_relay_function", 1) || eq("manu_relay_function", 2));
}

model::Condition cleaningRelay() {
  // Both function 5 and relay 2 must hold, so a cleaning function on relay 1 does not satisfy
  // this.
  return leading(relayPresent(), eq("manu_relay_function", 5) && eq("manu_relay_select_relay", 2));
}

model::Condition sVersion() {
  return eq("manu_s_version_enabled", 1);
}

Handling concTableHandling(const model::Context& context, const VariableSpec&) {
  // le compares the two variables with each other, so the Ready entry, whose value pointEntries
  // sets to count + 1, never passes: with 4 points, selecting 5 yields Read.
  return writableWhen(context, leading(sVersion(), eq("manu_conc_tab_option", 1) &&
                                                       model::le("manu_conc_tab_point_select",
                                                                 "manu_conc_tab_point_number")));
}

void pointEntries(const EnumEntries& entries, const platform::Variant& count) {
  // The count is compared with each of 1 to 10 through model::equal and decide; the first match
  // fills the entries and returns, so a count equal to none of them adds nothing. For count 3 the
  // entries are 1, 2, 3 and then 4 as Ready.
  for (std::int16_t n = 1; n <= 10; ++n) {
    if (!model::decide(model::equal(count, platform::Variant::i2(n)))) continue;
    for (std::int16_t point = 1; point <= n; ++point) entries.add(point, std::to_string(point));
    entries.add(n + 1, kReady);
    return;
  }
}

Handling writableWhen(const model::Context& context, const model::Condition& condition) {
  return holds(context, condition) ? Handling::ReadWrite : Handling::Read;
}

// Validity conditions

using model::Condition;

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
Condition linearOutput() {
  return eq("manu_output_select_type", 0);
}
// Output type 0 is the one linearOutput tests and 2 the one tableOutput tests; in the output 2
// variants below the second argument 0 selects temperature and 1 the measured value.
Condition output1Linear() {
  return output1Valid(0);
}
Condition output2LinearTemp() {
  return output2Valid(0, 0);
}
Condition output2LinearMeas() {
  return output2Valid(0, 1);
}
Condition simulatedOutput() {
  return eq("manu_output_select_type", 1);
}
Condition tableOutput() {
  return eq("manu_output_select_type", 2);
}
Condition output1Table() {
  return output1Valid(2);
}
Condition output2TableTemp() {
  return output2Valid(2, 0);
}
Condition output2TableMeas() {
  return output2Valid(2, 1);
}
Condition limitContactPv() {
  return relayFunction(1);
}
Condition limitContactTemp() {
  return relayFunction(2);
}
Condition pidController() {
  return relayFunction(3);
}
Condition pidPulseLength() {
  // Both PID variants first require relay function 3, then pidPulseLength asks for PID mode 0 and
  // pidPulseFrequency for mode 1.
  return leading(relayFunction(3), eq("manu_relay_PID_mode", 0));
}
Condition pidPulseFrequency() {
  return leading(relayFunction(3), eq("manu_relay_PID_mode", 1));
}
Condition timerRelay() {
  return relayFunction(4);
}
// The error codes that may start a cleaning; the code is read once and compared in this order.
Condition cleaningTrigger() {
  // The code list is reached only once cleaning is enabled; a code not in the list, such as 9,
  // fails.
  return leading(eq("manu_cleaning_function_enabled", 1),
                 model::oneOf("manu_alarm_error_code_select",
                              {8, 10, 30, 55, 57, 59, 61, 63, 64, 65, 66, 67, 68, 69, 70, 152}));
}

}  // namespace variables::rules
