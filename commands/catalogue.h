#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "commands/array_commands.h"
#include "commands/command_model.h"
#include "model/catalogue.h"
#include "model/context.h"

// The commands, in registration order: each row with its request and reply fields and its
// response codes.
namespace commands {

using model::source::kCommonPractice;
using model::source::kDevice;
using model::source::kUniversal;
using enum ResponseClass;
using enum ResponseText;

enum class Transactions {
  One,         // transaction 0 from the request and reply tables
  ArrayRead,   // the twelve variable-array transactions, read
  ArrayWrite,  // the same, write
};

struct Command {
  std::string_view name;
  std::int32_t number;
  Operation operation;
  std::span<const Field> request;
  std::span<const Field> reply;  // after the two status bytes
  std::span<const ResponseCode> codes;
  Transactions transactions = Transactions::One;
};

// A member of the primary (1) or secondary (2) dynamic variable; the trailing comment names the
// variable it resolves to in this device.
constexpr Field dynamic(std::int16_t element, std::string_view member,
                        model::SourcePosition position, unsigned qualifiers = kNoQualifier) {
  return elementMember("dynamic_variables", element, member, position, qualifiers);
}

// clang-format off

// read_unique_identifier
// Commands 0 and 11 identify the device with the same reply.
inline constexpr Field kIdentityReply[] = {
    constant254(),
    variable("manufacturer_id"),
    variable("device_type"),
    variable("request_preambles"),
    variable("universal_revision"),
    variable("transmitter_revision"),
    variable("software_revision"),
    variable("hardware_revision", 0xF8),  // bits 7-3 and 2-0 of one byte
    variable("physical_signaling_code", 0x07),
    variable("device_flags"),
    variable("device_id"),
};
inline constexpr ResponseCode k0Codes[] = {
    {0, Success, NoSpecificError},
    {6, MiscError, FieldDeviceSpecificError},
    {16, ModeError, AccessRestricted},
};

// read_pv
inline constexpr Field k1Reply[] = {
    dynamic(1, "DIGITAL_UNITS", {kUniversal, 668, 94}),   // meas_value_units
    dynamic(1, "DIGITAL_VALUE", {kUniversal, 668, 132}),  // manu_meas_value_main
};
inline constexpr ResponseCode k1Codes[] = {
    {0, Success, NoSpecificError},
    {6, MiscError, FieldDeviceSpecificError},
    {8, DataEntryWarning, UpdateFail},
    {16, ModeError, AccessRestricted},
};

// read_pv_current_and_percent_range
inline constexpr Field k2Reply[] = {
    dynamic(1, "ANALOG_VALUE", {kUniversal, 694, 94}),    // meas_analog_value
    dynamic(1, "PERCENT_RANGE", {kUniversal, 694, 131}),  // meas_percent_range
};
inline constexpr ResponseCode k2Codes[] = {
    {0, Success, NoSpecificError},
    {6, MiscError, FieldDeviceSpecificError},
    {8, DataEntryWarning, UpdateFail},
    {16, ModeError, AccessRestricted},
};

// read_dynamic_variables_and_pv_current
inline constexpr Field k3Reply[] = {
    dynamic(1, "ANALOG_VALUE", {kDevice, 195, 64}),    // meas_analog_value
    dynamic(1, "DIGITAL_UNITS", {kDevice, 196, 64}),   // meas_value_units
    dynamic(1, "DIGITAL_VALUE", {kDevice, 196, 102}),  // manu_meas_value_main
    dynamic(2, "DIGITAL_UNITS", {kDevice, 197, 64}),   // meas_value_units_sv
    dynamic(2, "DIGITAL_VALUE", {kDevice, 197, 102}),  // manu_meas_value_sv
};
inline constexpr ResponseCode k3Codes[] = {
    {0, Success, NoSpecificError},
    {6, MiscError, FieldDeviceSpecificError},
    {8, DataEntryWarning, UpdateFail},
    {16, ModeError, AccessRestricted},
};

// write_polling_address
inline constexpr Field k6Request[] = {
    variable("polling_address"),
};
inline constexpr Field k6Reply[] = {
    variable("polling_address"),
};
inline constexpr ResponseCode k6Codes[] = {
    {0, Success, NoSpecificError},
    {2, DataEntryError, InvalidSelection},
    {5, MiscError, TooFewDataBytes},
    {6, MiscError, FieldDeviceSpecificError},
    {7, ModeError, WriteProtectMode},
    {16, ModeError, AccessRestricted},
};

// read_unique_identifier_with_tag
inline constexpr Field k11Request[] = {
    variable("tag"),
};
inline constexpr ResponseCode k11Codes[] = {
    {0, Success, NoSpecificError},
    {5, MiscError, TooFewDataBytes},
    {6, MiscError, FieldDeviceSpecificError},
    {16, ModeError, AccessRestricted},
};

// read_message
inline constexpr Field k12Reply[] = {
    variable("message"),
};
inline constexpr ResponseCode k12Codes[] = {
    {0, Success, NoSpecificError},
    {6, MiscError, FieldDeviceSpecificError},
    {16, ModeError, AccessRestricted},
};

// read_tag_descriptor_date
inline constexpr Field k13Reply[] = {
    variable("tag"),
    variable("descriptor"),
    variable("date"),
};
inline constexpr ResponseCode k13Codes[] = {
    {0, Success, NoSpecificError},
    {6, MiscError, FieldDeviceSpecificError},
    {16, ModeError, AccessRestricted},
};

// read_pv_sensor_info
inline constexpr Field k14Reply[] = {
    dynamic(1, "SENSOR_SERIAL_NUMBER", {kUniversal, 928, 64}),  // meas_sensor_serial_number
    dynamic(1, "SENSOR_UNITS", {kUniversal, 928, 109}),         // meas_sensor_units
    dynamic(1, "UPPER_SENSOR_LIMIT", {kUniversal, 929, 64}),    // meas_upper_sensor_limit
    dynamic(1, "LOWER_SENSOR_LIMIT", {kUniversal, 929, 107}),   // meas_lower_sensor_limit
    dynamic(1, "MINIMUM_SPAN", {kUniversal, 930, 64}),          // meas_minimum_span
};
inline constexpr ResponseCode k14Codes[] = {
    {0, Success, NoSpecificError},
    {6, MiscError, FieldDeviceSpecificError},
    {16, ModeError, AccessRestricted},
};

// read_pv_output_info
inline constexpr Field k15Reply[] = {
    dynamic(1, "ALARM_CODE", {kUniversal, 997, 64}),          // meas_alarm_select
    dynamic(1, "TRANSFER_FUNCTION", {kUniversal, 997, 99}),   // meas_transfer_function
    dynamic(1, "RANGE_UNITS", {kUniversal, 998, 64}),         // meas_value_units
    dynamic(1, "UPPER_RANGE_VALUE", {kUniversal, 998, 100}),  // meas_upper_range_value
    dynamic(1, "LOWER_RANGE_VALUE", {kUniversal, 998, 142}),  // meas_lower_range_value
    dynamic(1, "DAMPING_VALUE", {kUniversal, 999, 64}),       // meas_damping_value
    variable("write_protect"),
    variable("private_label_distributor"),
};
inline constexpr ResponseCode k15Codes[] = {
    {0, Success, NoSpecificError},
    {6, MiscError, FieldDeviceSpecificError},
    {16, ModeError, AccessRestricted},
};

// read_final_assembly_number
inline constexpr Field k16Reply[] = {
    variable("final_assembly_number"),
};
inline constexpr ResponseCode k16Codes[] = {
    {0, Success, NoSpecificError},
    {6, MiscError, FieldDeviceSpecificError},
    {16, ModeError, AccessRestricted},
};

// write_message
inline constexpr Field k17Request[] = {
    variable("message"),
};
inline constexpr Field k17Reply[] = {
    variable("message"),
};
inline constexpr ResponseCode k17Codes[] = {
    {0, Success, NoSpecificError},
    {5, MiscError, TooFewDataBytes},
    {6, MiscError, FieldDeviceSpecificError},
    {7, ModeError, WriteProtectMode},
    {16, ModeError, AccessRestricted},
};

// write_tag_descriptor_date
inline constexpr Field k18Request[] = {
    variable("tag"),
    variable("descriptor"),
    variable("date"),
};
inline constexpr Field k18Reply[] = {
    variable("tag"),
    variable("descriptor"),
    variable("date"),
};
inline constexpr ResponseCode k18Codes[] = {
    {0, Success, NoSpecificError},
    {5, MiscError, TooFewDataBytes},
    {6, MiscError, FieldDeviceSpecificError},
    {7, ModeError, WriteProtectMode},
    {16, ModeError, AccessRestricted},
};

// write_final_assembly_number
inline constexpr Field k19Request[] = {
    variable("final_assembly_number"),
};
inline constexpr Field k19Reply[] = {
    variable("final_assembly_number"),
};
inline constexpr ResponseCode k19Codes[] = {
    {0, Success, NoSpecificError},
    {5, MiscError, TooFewDataBytes},
    {6, MiscError, FieldDeviceSpecificError},
    {7, ModeError, WriteProtectMode},
    {16, ModeError, AccessRestricted},
};

// write_pv_damping_value
inline constexpr Field k34Request[] = {
    dynamic(1, "DAMPING_VALUE", {kCommonPractice, 130, 48}),  // meas_damping_value
};
inline constexpr Field k34Reply[] = {
    dynamic(1, "DAMPING_VALUE", {kCommonPractice, 135, 78}),  // meas_damping_value
};
inline constexpr ResponseCode k34Codes[] = {
    {0, Success, NoSpecificError},
    {3, DataEntryError, ValueTooHigh},
    {4, DataEntryError, ValueTooLow},
    {5, MiscError, TooFewDataBytes},
    {6, MiscError, FieldDeviceSpecificError},
    {7, ModeError, WriteProtectMode},
    {8, MiscWarning, SetToNearestValue},
    {16, ModeError, AccessRestricted},
};

// write_pv_range_values
inline constexpr Field k35Request[] = {
    dynamic(1, "RANGE_UNITS", {kCommonPractice, 162, 48}, kInfo),  // meas_value_units
    dynamic(1, "UPPER_RANGE_VALUE", {kCommonPractice, 162, 90}),   // meas_upper_range_value
    dynamic(1, "LOWER_RANGE_VALUE", {kCommonPractice, 162, 132}),  // meas_lower_range_value
};
inline constexpr Field k35Reply[] = {
    dynamic(1, "RANGE_UNITS", {kCommonPractice, 168, 48}, kInfo),  // meas_value_units
    dynamic(1, "UPPER_RANGE_VALUE", {kCommonPractice, 168, 90}),   // meas_upper_range_value
    dynamic(1, "LOWER_RANGE_VALUE", {kCommonPractice, 168, 132}),  // meas_lower_range_value
};
inline constexpr ResponseCode k35Codes[] = {
    {0, Success, NoSpecificError},
    {2, DataEntryError, InvalidSelection},
    {5, MiscError, TooFewDataBytes},
    {6, MiscError, FieldDeviceSpecificError},
    {7, ModeError, WriteProtectMode},
    {9, DataEntryError, LowerRangeTooHigh},
    {10, DataEntryError, LowerRangeTooLow},
    {11, DataEntryError, UpperRangeTooHigh},
    {12, DataEntryError, UpperRangeTooLow},
    {13, DataEntryError, RangeOutOfLimits},
    {14, MiscWarning, SpanTooSmall},
    {16, ModeError, AccessRestricted},
};

// reset_configuration_change_flag
inline constexpr ResponseCode k38Codes[] = {
    {0, Success, NoSpecificError},
    {6, MiscError, FieldDeviceSpecificError},
    {7, ModeError, WriteProtectMode},
    {16, ModeError, AccessRestricted},
};

// enter_exit_fixed_pv_current_mode
inline constexpr Field k40Request[] = {
    dynamic(1, "ANALOG_VALUE", {kCommonPractice, 331, 48}),  // meas_analog_value
};
inline constexpr Field k40Reply[] = {
    dynamic(1, "ANALOG_VALUE", {kCommonPractice, 335, 78}),  // meas_analog_value
};
inline constexpr ResponseCode k40Codes[] = {
    {0, Success, NoSpecificError},
    {3, DataEntryError, ValueTooHigh},
    {4, DataEntryError, ValueTooLow},
    {5, MiscError, TooFewDataBytes},
    {6, MiscError, FieldDeviceSpecificError},
    {7, ModeError, WriteProtectMode},
    {11, ModeError, MultidropMode},
    {16, ModeError, AccessRestricted},
};

// perform_master_reset
inline constexpr ResponseCode k42Codes[] = {
    {0, Success, NoSpecificError},
    {6, MiscError, FieldDeviceSpecificError},
    {16, ModeError, AccessRestricted},
};

// write_pv_units
inline constexpr Field k44Request[] = {
    dynamic(1, "DIGITAL_UNITS", {kCommonPractice, 440, 48}),  // meas_value_units
};
inline constexpr Field k44Reply[] = {
    dynamic(1, "DIGITAL_UNITS", {kCommonPractice, 445, 78}),  // meas_value_units
};
inline constexpr ResponseCode k44Codes[] = {
    {0, Success, NoSpecificError},
    {2, DataEntryError, InvalidSelection},
    {5, MiscError, TooFewDataBytes},
    {6, MiscError, FieldDeviceSpecificError},
    {7, ModeError, WriteProtectMode},
    {16, ModeError, AccessRestricted},
};

// read_additional_transmitter_status
inline constexpr Field k48Reply[] = {
    variable("xmtr_specific_status_0"),
    variable("xmtr_specific_status_1"),
    variable("xmtr_specific_status_2"),
    variable("xmtr_specific_status_3"),
};
inline constexpr ResponseCode k48Codes[] = {
    {0, Success, NoSpecificError},
    {6, MiscError, FieldDeviceSpecificError},
    {8, DataEntryWarning, UpdateInProgress},
    {16, ModeError, AccessRestricted},
};

// write_number_of_response_preambles
inline constexpr Field k59Request[] = {
    variable("response_preambles"),
};
inline constexpr Field k59Reply[] = {
    variable("response_preambles"),
};
inline constexpr ResponseCode k59Codes[] = {
    {0, Success, NoSpecificError},
    {3, DataEntryError, ValueTooHigh},
    {4, DataEntryError, ValueTooLow},
    {5, MiscError, TooFewDataBytes},
    {6, MiscError, FieldDeviceSpecificError},
    {7, ModeError, WriteProtectMode},
    {16, ModeError, AccessRestricted},
};

// write_burst_command_number
inline constexpr Field k108Request[] = {
    variable("burst_command_number"),
};
inline constexpr Field k108Reply[] = {
    variable("burst_command_number"),
};
inline constexpr ResponseCode k108Codes[] = {
    {0, Success, NoSpecificError},
    {2, DataEntryError, InvalidSelection},
    {5, MiscError, TooFewDataBytes},
    {6, MiscError, FieldDeviceSpecificError},
    {7, ModeError, WriteProtectMode},
    {16, ModeError, AccessRestricted},
};

// burst_mode_control
inline constexpr Field k109Request[] = {
    variable("burst_mode_select"),
};
inline constexpr Field k109Reply[] = {
    variable("burst_mode_select"),
};
inline constexpr ResponseCode k109Codes[] = {
    {0, Success, NoSpecificError},
    {2, DataEntryError, InvalidSelection},
    {5, MiscError, TooFewDataBytes},
    {6, MiscError, FieldDeviceSpecificError},
    {7, ModeError, WriteProtectMode},
    {16, ModeError, AccessRestricted},
};

// read_member_of_variable_array and write_member_of_variable_array: the transactions come from
// the variable-array table; only their response codes are their own.
inline constexpr ResponseCode k144Codes[] = {
    {0, Success, NoSpecificError},
    {2, Success, OptionNotAvailable},
    {5, MiscError, TooFewDataBytes},
    {7, Success, WriteProtectMode},
};
inline constexpr ResponseCode k145Codes[] = {
    {0, Success, NoSpecificError},
    {2, DataEntryError, InvalidSelection},
    {3, DataEntryError, ValueTooHigh},
    {4, DataEntryError, ValueTooLow},
    {5, MiscError, TooFewDataBytes},
    {6, DataEntryError, InvalidValueSelection},
    {7, ModeError, WriteProtectMode},
    {8, MiscWarning, SetToNearestValue},
    {16, ModeError, AccessRestricted},
};

inline constexpr Command kCommands[] = {
    {"read_unique_identifier", 0, Operation::Read, {}, kIdentityReply, k0Codes},
    {"read_pv", 1, Operation::Read, {}, k1Reply, k1Codes},
    {"read_pv_current_and_percent_range", 2, Operation::Read, {}, k2Reply, k2Codes},
    {"read_dynamic_variables_and_pv_current", 3, Operation::Read, {}, k3Reply, k3Codes},
    {"write_polling_address", 6, Operation::Write, k6Request, k6Reply, k6Codes},
    {"read_unique_identifier_with_tag", 11, Operation::Command, k11Request, kIdentityReply,
     k11Codes},
    {"read_message", 12, Operation::Read, {}, k12Reply, k12Codes},
    {"read_tag_descriptor_date", 13, Operation::Read, {}, k13Reply, k13Codes},
    {"read_pv_sensor_info", 14, Operation::Read, {}, k14Reply, k14Codes},
    {"read_pv_output_info", 15, Operation::Read, {}, k15Reply, k15Codes},
    {"read_final_assembly_number", 16, Operation::Read, {}, k16Reply, k16Codes},
    {"write_message", 17, Operation::Write, k17Request, k17Reply, k17Codes},
    {"write_tag_descriptor_date", 18, Operation::Write, k18Request, k18Reply, k18Codes},
    {"write_final_assembly_number", 19, Operation::Write, k19Request, k19Reply, k19Codes},
    {"write_pv_damping_value", 34, Operation::Write, k34Request, k34Reply, k34Codes},
    {"write_pv_range_values", 35, Operation::Write, k35Request, k35Reply, k35Codes},
    {"reset_configuration_change_flag", 38, Operation::Command, {}, {}, k38Codes},
    {"enter_exit_fixed_pv_current_mode", 40, Operation::Command, k40Request, k40Reply, k40Codes},
    {"perform_master_reset", 42, Operation::Command, {}, {}, k42Codes},
    {"write_pv_units", 44, Operation::Write, k44Request, k44Reply, k44Codes},
    {"read_additional_transmitter_status", 48, Operation::Read, {}, k48Reply, k48Codes},
    {"write_number_of_response_preambles", 59, Operation::Write, k59Request, k59Reply, k59Codes},
    {"write_burst_command_number", 108, Operation::Write, k108Request, k108Reply, k108Codes},
    {"burst_mode_control", 109, Operation::Write, k109Request, k109Reply, k109Codes},
    {"read_member_of_variable_array", 144, Operation::Read, {}, {}, k144Codes,
     Transactions::ArrayRead},
    {"write_member_of_variable_array", 145, Operation::Write, {}, {}, k145Codes,
     Transactions::ArrayWrite},
};

// clang-format on

inline constexpr auto kNames = model::namesOf(kCommands);
static_assert(model::unique(kNames), "a command is described twice");
inline constexpr model::NameIndex kNameIndex{kNames};

// The 26 command names in registration order.
inline std::span<const std::string_view> names() {
  return kNames;
}

// The number of the command of this name.
consteval std::int32_t numberOf(std::string_view name) {
  for (const Command& command : kCommands)
    if (command.name == name) return command.number;
  throw "no command of this name";
}

// Runs the attribute procedure of command `name` on obj; false (obj untouched) when no command
// has that name.
bool computeAttributes(const model::Context& context, std::string_view name,
                       const host::Ref<host::ICommand>& obj);

}  // namespace commands
