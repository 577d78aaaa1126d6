#pragma once

#include <string>

#include "platform/variant.h"
#include "refhost/objects.h"
#include "refhost/session.h"

namespace ddhost {

// A value as a host shows it beside the variable's label: enumerations by their description,
// bit enumerations with the descriptions of their bits, numbers through the display format,
// texts in quotes; "(no value)" and "(null)" for the empty and the null value. The variable's
// type as last computed decides.
std::string shownValue(const refhost::Variable& variable, const platform::Variant& value);

// "Label (name) = value unit", with "  (invalid)" when the variable is not valid: the variable
// computed afresh from the current values.
std::string variableLine(refhost::Session& session, const std::string& name);

// The unit a variable's value is shown in: its constant unit, else the description of the
// value its unit variable (unit relation) holds; "" when it has none.
std::string unitText(refhost::Session& session, const std::string& name);

// The default-language text of an optional multilingual text ("" when unset).
std::string shownText(const std::optional<std::string>& text);

}  // namespace ddhost
