#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "host/classes.h"

namespace ddhost {

using Json = nlohmann::ordered_json;

// The stable JSON forms of host objects as the driver left them. An attribute the driver never
// set is null.

// {"name", "kind"} or null.
Json describeRef(const host::Ref<host::IItemRef>& ref);
// A variant as a plain JSON value: integers as integers, floats as floats (written with a
// fraction or exponent), strings as strings, empty, null and objects as null.
Json plainValue(const platform::Variant& value);

Json describeVariable(const std::string& name, const host::Ref<host::IVariable>& variable);
Json describeVarType(const host::Ref<host::IVarType>& type);
Json describeCommand(const std::string& name, const host::Ref<host::ICommand>& command);
Json describeMenu(const std::string& name, const host::Ref<host::IMenu>& menu);
Json describeMethod(const std::string& name, const host::Ref<host::IMethod>& method);
Json describeRefreshRelation(const std::string& name,
                             const host::Ref<host::IRefreshRelation>& relation);
Json describeUnitRelation(const std::string& name, const host::Ref<host::IUnitRelation>& relation);
Json describeArray(const std::string& name, const host::Ref<host::IArray>& array);
Json describeCollection(const std::string& name, const host::Ref<host::ICollection>& collection);

// The default-language part of a multilingual text: everything before the first "|xx|" tag.
std::string defaultLanguage(const std::string& text);

}  // namespace ddhost
