#pragma once

#include <span>
#include <string_view>

#include "model/catalogue.h"
#include "model/context.h"
#include "model/name.h"
#include "variables/measurement_variables.h"
#include "variables/range_variables.h"
#include "variables/reserved_variables.h"
#include "variables/settings_variables.h"
#include "variables/universal_variables.h"

namespace variables {

// The 203 variables in registration order (also the order names are compared in): the five
// catalogues one after the other, each in the order of the description.
inline constexpr auto kVariables =
    model::join(universal::kEntries, measurement::kEntries, settings::kEntries, range::kEntries,
                reserved::kEntries);
inline constexpr auto kNames = model::namesOf(kVariables);
static_assert(model::unique(kNames), "a variable is described twice");
inline constexpr model::NameIndex kNameIndex{kNames};

inline std::span<const std::string_view> names() {
  return kNames;
}

// The entry of a registered variable, for the facts other items take from it.
consteval const VariableSpec& specOf(std::string_view name) {
  for (const VariableSpec& spec : kVariables)
    if (spec.name == name) return spec;
  throw "no variable of this name";
}

}  // namespace variables

template <>
struct model::Registered<host::ItemKind::Variable> {
  static constexpr std::span<const std::string_view> names = variables::kNames;
};

namespace variables {

// Runs the attribute procedure of variable `name` on obj; false (obj untouched) when no variable
// has that name.
bool computeAttributes(const model::Context& context, std::string_view name,
                       const host::Ref<host::IVariable>& obj);

// Runs the validity procedure of variable `name` on obj; false when no variable has that name.
bool computeValidity(const model::Context& context, std::string_view name,
                     const host::Ref<host::IVariable>& obj);

}  // namespace variables
