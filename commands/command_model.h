#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "model/context.h"
#include "model/name.h"
#include "model/reference_error.h"
#include "relations/arrays.h"
#include "variables/catalogue.h"

namespace commands {

using host::Ref;

enum class Operation : std::int32_t { Read = 0, Write = 1, Command = 2 };

// Response-code classes, numbered as the host expects them (5 is never used here).
enum class ResponseClass : std::int32_t {
  Success = 0,
  MiscWarning = 1,
  DataEntryWarning = 2,
  DataEntryError = 3,
  ModeError = 4,
  MiscError = 6,
};

// The shared response-code descriptions, named by their default text.
enum class ResponseText {
  NoSpecificError,
  InvalidSelection,
  ValueTooHigh,
  ValueTooLow,
  TooFewDataBytes,
  FieldDeviceSpecificError,
  WriteProtectMode,
  SetToNearestValue,
  UpdateFail,
  UpdateInProgress,
  LowerRangeTooHigh,
  LowerRangeTooLow,
  UpperRangeTooHigh,
  UpperRangeTooLow,
  RangeOutOfLimits,
  SpanTooSmall,
  MultidropMode,
  AccessRestricted,
  OptionNotAvailable,
  InvalidValueSelection,
};

// The multilingual description of a response code, passed to the host unchanged.
std::string_view responseText(ResponseText text);

struct ResponseCode {
  std::int32_t code;
  ResponseClass type;
  ResponseText text;
};

// Data-item qualifiers, combinable.
enum Qualifier : unsigned { kNoQualifier = 0, kInfo = 1, kIndex = 2 };

// One field of a request or reply frame and how its data item is bound.
struct Field {
  enum class Kind {
    Constant,        // the one-byte constant 254
    Variable,        // a variable named literally
    ElementMember,   // array[element].member, which must be a variable
    IndexedElement,  // array[indexVariable], selected by the index variable's current value
  };
  Kind kind = Kind::Constant;
  std::string_view name;   // variable; member; index variable
  std::string_view array;  // ElementMember, IndexedElement
  std::int16_t element = 0;
  std::int32_t mask = 0;
  unsigned qualifiers = kNoQualifier;
  model::SourcePosition position{};
};

constexpr Field constant254() {
  return {};
}

constexpr Field variable(model::VariableName name, std::int32_t mask = 0,
                         unsigned qualifiers = kNoQualifier) {
  return {Field::Kind::Variable, name, {}, 0, mask, qualifiers, {}};
}

// A member that the collection at `element` of `array` does not have does not compile.
constexpr Field elementMember(model::ArrayName array, std::int16_t element, std::string_view member,
                              model::SourcePosition position, unsigned qualifiers = kNoQualifier) {
  if (!relations::hasMember(array, element, member)) throw "the element has no such member";
  return {Field::Kind::ElementMember, member, array, element, 0, qualifiers, position};
}

constexpr Field indexedElement(model::ArrayName array, model::VariableName indexVariable,
                               model::SourcePosition position) {
  return {Field::Kind::IndexedElement, indexVariable, array, 0, 0, kNoQualifier, position};
}

// When a transaction receives its reply list: with its request list (the standard commands), or
// only once the request items are in (the variable-array commands).
enum class ReplyList { WithRequest, AfterRequestItems };

// Appends one transaction to the command: a fresh request and reply list each, filled from the
// last field to the first by inserting in front, so both end up in frame order. The reply always
// starts with the two status bytes, which `reply` leaves out.
void addTransaction(const model::Context& context, const Ref<host::ICommand>& command,
                    std::int32_t number, std::span<const Field> request,
                    std::span<const Field> reply, ReplyList replyList = ReplyList::WithRequest);

// Gives the command a fresh response-code list holding `codes` in the given order.
void setResponseCodes(const Ref<host::ICommand>& command, std::span<const ResponseCode> codes);

}  // namespace commands
