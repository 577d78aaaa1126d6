#pragma once

#include <string>
#include <string_view>

#include "platform/variant.h"
#include "refhost/objects.h"
#include "refhost/session.h"

// What a person types for a variable, read and checked the way the description says: by the
// type, range and enumeration the driver computes from the current values, and by the
// variable's handling and validity. Shared by every place a value is entered (ddhost write,
// configuration files, the browser page). Refusals raise InputError naming the variable.
namespace connection {

// The text as the value the host holds for the variable (its type computed now):
// - FLOAT: a decimal number, held in single precision, within the variable's range;
// - UNSIGNED_INTEGER: a whole number that fits the variable's size, within its range;
// - ENUMERATED: a number is the entry's value; anything else is an entry's description in any
//   of its languages (surrounding blanks and letter case ignored);
// - BIT_ENUMERATED: a number made of the entries' bits, or descriptions joined by commas;
// - INDEX: one of the valid element numbers;
// - ASCII and PACKED_ASCII: at most the variable's size in characters; packed ASCII takes the
//   characters from blank to '_' (lower-case letters become upper case);
// - DATE: YYYY-MM-DD (or DD/MM/YYYY), a calendar day of the years 1900 to 2155, held as
//   "DD/MM/YYYY".
platform::Variant parseValue(refhost::Session& session, const std::string& variable,
                             std::string_view text);

// A value held elsewhere (a configuration file, a values file) checked the same way: numbers
// and texts as parseValue would read them (an enumeration by its value). The value as the host
// holds it, or InputError.
platform::Variant checkedValue(refhost::Session& session, const std::string& variable,
                               const platform::Variant& value);

// Whether the variable's handling, as last computed, lets a person write it: a variable whose
// handling the driver leaves to the host is writable.
bool handlingAllowsWriting(const refhost::Variable& variable);

// Refuses a variable a person may not change now: one the host does not hold, one whose
// handling does not allow writing (a variable whose handling the driver leaves to the host is
// writable), one that is not valid with the current values.
void checkEditable(refhost::Session& session, const std::string& variable);

// "Gain Kp (manu_relay_PID_Kp)", or the name alone for a variable without a label.
std::string variableTitle(refhost::Session& session, const std::string& variable);

}  // namespace connection
