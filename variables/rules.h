#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/condition.h"

// Rules shared by several device-specific variables. Each reads current values afresh through
// the kernel, in written order and only as far as its shape needs.
namespace variables::rules {

using host::Ref;

// Display format of a measured value: by manu_format_display while manu_mode is 6 ("spec."),
// ".2f" otherwise.
std::string numberFormat(const Ref<host::IKernel>& kernel);

// Display format chosen by manu_format_display alone: 0 ".3f", 1 ".2f", 2 ".1f", 3 ".0f", any
// other value ".3f".
std::string formatDisplayFormat(const Ref<host::IKernel>& kernel);

// Output 1 of output type t: the output type is t and, on a device with one contact, output 1
// is the selected one.
model::Condition output1Valid(std::int16_t type);

// Output 2 of output type t showing unit u (0 temperature, 1 measured value).
model::Condition output2Valid(std::int16_t type, std::int16_t unit);

// The current-output table may be edited: S version, table output and table in edit mode.
model::Condition tableWritable();

// The post-edit method of a table variable: the "_c2_meas_val" variant while output 2 shows the
// measured value, the base method otherwise.
std::string tablePostEditMethod(const Ref<host::IKernel>& kernel, std::string_view base);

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

// The concentration table may be edited: S version, table in edit mode and a table point (not
// the closing "Ready" entry) selected.
model::Condition concTableWritable();

}  // namespace variables::rules
