#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/context.h"

namespace methods {

// The 43 method names in registration order.
std::span<const std::string_view> names();

// Fills the method `name` into obj; false (obj untouched) when no method has that name.
bool computeAttributes(const model::Context& context, std::string_view name,
                       const host::Ref<host::IMethod>& obj);

// Runs the validity procedure of `name`; false when no method has that name.
bool computeValidity(const model::Context& context, std::string_view name,
                     const host::Ref<host::IMethod>& obj);

// Runs the body of method `name`; does nothing for a name that is no method. Bodies call it
// again, with inAbort true, for the methods of an aborted run's abort-method list.
void executeBody(const model::Context& context, const std::string& name,
                 const host::Ref<host::IMethod>& obj, platform::VariantBool& inAbort);

}  // namespace methods
