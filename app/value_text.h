#pragma once

#include <string>
#include <string_view>

#include "app/describe.h"
#include "platform/variant.h"
#include "refhost/objects.h"
#include "refhost/session.h"

namespace ddhost {

// What ddhost shows and writes in place of the unlock code.
inline constexpr const char* kHiddenValue = "****";

// Whether a value of this variable is the unlock code: any value of the lock variable but 0
// (locked), since it holds the code while the device is open, whatever code the device has.
bool isHiddenValue(std::string_view variable, const platform::Variant& value);

// Keeps the unlock code out of the session's recordings: the number `secret` wherever it
// stands, and any value of the lock variable but 0.
void hideUnlockCode(refhost::Session& session, std::int32_t secret);

// A variable's value in ddhost's JSON: plainValue, but "****" where it is the unlock code.
Json exportedValue(std::string_view variable, const platform::Variant& value);

// A value as a host shows it beside the variable's label: enumerations by their description,
// bit enumerations with the descriptions of their bits, numbers through the display format,
// texts in quotes; "(no value)" and "(null)" for the empty and the null value; "****" for the
// unlock code. The variable's type as last computed decides. Texts in the default language, or
// in `language` ("de").
std::string shownValue(const refhost::Variable& variable, const platform::Variant& value,
                       std::string_view language = {});

// "Label (name) = value unit", with "  (invalid)" when the variable is not valid: the variable
// computed afresh from the current values.
std::string variableLine(refhost::Session& session, const std::string& name);

// The unit a variable's value is shown in: its constant unit, else the description of the
// value its unit variable (unit relation) holds; "" when it has none.
std::string unitText(refhost::Session& session, const std::string& name,
                     std::string_view language = {});

// The default-language text of an optional multilingual text ("" when unset), or its part in
// `language`.
std::string shownText(const std::optional<std::string>& text, std::string_view language = {});

// The part of a multilingual text in the language with this tag ("fr"); else its default text;
// else, for a text that has none (it starts with a tag), its English part.
std::string inLanguage(std::string_view text, std::string_view language);

}  // namespace ddhost
