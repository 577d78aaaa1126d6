#pragma once

#include <cstdint>
#include <string_view>

#include "model/condition.h"
#include "variables/model.h"

// Rules shared by several device-specific variables. Each reads current values afresh through
// the kernel, in written order and only as far as its shape needs.
namespace variables::rules {

// Output 1 of output type t: the output type is t and, on a device with one contact, output 1
// is the selected one.
model::Condition output1Valid(std::int16_t type);

// Output 2 of output type t showing unit u (0 temperature, 1 measured value).
model::Condition output2Valid(std::int16_t type, std::int16_t unit);

// The current-output table is writable with the S version, the table output and the table in
// edit mode; read only otherwise.
Handling tableHandling(const model::Context& context, const VariableSpec& spec);

// The post-edit method of a table variable: its alternative (the "_c2_meas_val" method) while
// output 2 shows the measured value, its own otherwise.
std::string_view tablePostEdit(const model::Context& context, const VariableSpec& spec);

// The device has relays.
model::Condition relayPresent();

// A relay is present and has function k (1 limit contact PV, 2 limit contact temperature,
// 3 PID controller, 4 timer, 5 cleaning).
model::Condition relayFunction(std::int16_t k);

// A relay is present and works as a limit contact (function 1 or 2).
model::Condition limitContact();

// A relay is present, has the cleaning function and is relay 2.
model::Condition cleaningRelay();

// The device has the S version.
model::Condition sVersion();

// The concentration table is writable with the S version, the table in edit mode and a table
// point (not the closing "Ready" entry) selected; read only otherwise.
Handling concTableHandling(const model::Context& context, const VariableSpec& spec);

// The closing entry of the table point selections.
inline constexpr std::string_view kReady = "Ready|de|Fertig";

// The entries of a table point selection for `count` points: "1" to "N" and then N + 1 =
// "Ready" for a count N of 1 to 10; no entries for any other count.
void pointEntries(const EnumEntries& entries, const platform::Variant& count);

// Read and write when the condition holds, read only otherwise.
Handling writableWhen(const model::Context& context, const model::Condition& condition);

// The validity conditions of the device variables.
model::Condition specialMode();
// One test over the four fixed measuring modes, each comparison reading the mode anew.
model::Condition fixedMeasuringMode();
model::Condition inputSwitchOn();
model::Condition inputPidOn();
model::Condition singleContact();
model::Condition output2Selected();
model::Condition linearOutput();
model::Condition output1Linear();
model::Condition output2LinearTemp();
model::Condition output2LinearMeas();
model::Condition simulatedOutput();
model::Condition tableOutput();
model::Condition output1Table();
model::Condition output2TableTemp();
model::Condition output2TableMeas();
model::Condition limitContactPv();
model::Condition limitContactTemp();
model::Condition pidController();
model::Condition pidPulseLength();
model::Condition pidPulseFrequency();
model::Condition timerRelay();
// The error codes that may start a cleaning; the code is read once and compared in this order.
model::Condition cleaningTrigger();

}  // namespace variables::rules
