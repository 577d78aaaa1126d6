#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/classes.h"
#include "model/reference_error.h"

namespace model {

// The reference expressions of the DD source, resolved through the host kernel at the moment an
// item procedure runs. Every failure is reported with the expression's constant position.

// What an array[k].member expression in an attribute procedure must evaluate to.
enum class MemberUse {
  DataItem,  // a variable (kind 0)
  MenuItem,  // a variable, menu, edit display or method (kind 0, 2, 3 or 4)
};

// array[k].member in an attribute procedure. A missing element is reported twice (element and
// member step), a missing member once, a member of the wrong kind once; each failure gives an
// empty reference.
Ref<host::IItemRef> resolveElementMember(const Ref<host::IKernel>& kernel,
                                         const Ref<host::IComponentModel>& componentModel,
                                         std::string_view array, std::int16_t index,
                                         std::string_view member, MemberUse use,
                                         const SourcePosition& position);

// array[indexVariable] in an attribute procedure: the index is the variable's current value as
// the host returns it. A missing element is reported once; no kind check.
Ref<host::IItemRef> resolveIndexedElement(const Ref<host::IKernel>& kernel,
                                          const Ref<host::IComponentModel>& componentModel,
                                          std::string_view array, std::string_view indexVariable,
                                          const SourcePosition& position);

// collection.member in an attribute procedure: no step is checked and nothing is reported.
Ref<host::IItemRef> resolveCollectionMember(const Ref<host::IKernel>& kernel,
                                            std::string_view collection, std::string_view member);

// The name that an unresolved reference in a method body yields.
inline constexpr std::string_view kNothingName = "!Nothing!";

// array[k].member inside a method body, to the name of the variable it denotes, or "!Nothing!".
// A missing array or element reports nothing; an element that is not a collection reports at
// elementPosition; a missing member or a member that is not a variable at memberPosition.
std::string resolveMemberVariableName(const Ref<host::IKernel>& kernel,
                                      const Ref<host::IComponentModel>& componentModel,
                                      std::string_view array, std::int16_t index,
                                      std::string_view member,
                                      const SourcePosition& elementPosition,
                                      const SourcePosition& memberPosition);

}  // namespace model
