#pragma once

#include <string>
#include <string_view>

#include "host/classes.h"

namespace model {

using host::Ref;

// The DD source files whose reference expressions the driver resolves.
namespace source {
inline constexpr std::string_view kUniversal = "00\\\\02\\\\0501\\\\UNIV5";
inline constexpr std::string_view kCommonPractice = "00\\\\03\\\\0701\\\\COMMON7";
inline constexpr std::string_view kCommonPracticeMethods = "00\\\\03\\\\0702\\\\CMN7_2";
inline constexpr std::string_view kDevice = "11/95/0204/Quorvane_ZTR2X3";
}  // namespace source

// Where a reference expression stands in the DD source.
struct SourcePosition {
  std::string_view source;
  int line;
  int column;
};

// The texts of the reference errors.
namespace text {
inline constexpr std::string_view kEvaluatesToNothing = "reference evaluates to Nothing";
inline constexpr std::string_view kMustBeVariable = "reference must evaluate to variable";
inline constexpr std::string_view kMustBeMenuItem =
    "reference must evaluate to variables, menus, edit displays, or methods ";
inline constexpr std::string_view kMustBeCollection = "reference must evaluate to collections";
inline constexpr std::string_view kMustBeVariableInMethod = "reference must evaluate to Variable";
}  // namespace text

// "source:LLLL,CCC: text" with the line right-aligned in 4 and the column in 3 characters.
std::string referenceErrorMessage(const SourcePosition& position, std::string_view text);

// One Report call on the component model's error sink.
void reportReferenceError(const Ref<host::IComponentModel>& componentModel,
                          const SourcePosition& position, std::string_view text);

}  // namespace model
