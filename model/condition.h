#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/classes.h"
#include "model/context.h"
#include "model/name.h"

namespace model {

using platform::Variant;

// Result of a comparison or combination: true, false or undetermined (a null operand).
enum class Tri { False, True, Undetermined };

// Comparisons of two current values: numbers compare numerically (boolean true is -1), empty
// counts as 0, two empties are equal, a string never equals a number and the number is the
// smaller, null anywhere gives undetermined.
Tri equal(const Variant& left, const Variant& right);
Tri notEqual(const Variant& left, const Variant& right);
Tri lessOrEqual(const Variant& left, const Variant& right);

// Three-valued and/or.
Tri triAnd(Tri a, Tri b);
Tri triOr(Tri a, Tri b);

// Only true is true: undetermined decides like false.
inline constexpr bool decide(Tri t) noexcept {
  return t == Tri::True;
}

// A condition over current values, evaluated lazily against a kernel. Operands are read when the
// condition is evaluated, in written order, each occurrence with its own lookup. `a && b` and
// `a || b` are the three-valued combinations and read both sides (left first); only `leading`
// and the membership test stop reading early.
class Condition {
 public:
  using Eval = std::function<Tri(const host::Ref<host::IKernel>&)>;
  explicit Condition(Eval eval) : eval_(std::move(eval)) {}
  Tri operator()(const host::Ref<host::IKernel>& kernel) const { return eval_(kernel); }

 private:
  Eval eval_;
};

// variable = constant or variable <> constant (constants are 16-bit integers), the value read
// when it is evaluated. Constant data, so that a table can hold one (a menu item shown only while
// it holds); anywhere else it is a Condition.
struct Comparison {
  enum class Test : std::uint8_t { Equals, DiffersFrom };
  Test test;
  std::string_view variable;
  std::int16_t constant;

  Tri operator()(const host::Ref<host::IKernel>& kernel) const;
  operator Condition() const;  // NOLINT: a comparison is a condition
};

constexpr Comparison eq(VariableName variable, std::int16_t constant) {
  return {Comparison::Test::Equals, variable, constant};
}
constexpr Comparison ne(VariableName variable, std::int16_t constant) {
  return {Comparison::Test::DiffersFrom, variable, constant};
}
// variable <= other variable.
Condition le(VariableName variable, VariableName other);
// The value, read once, equals one of the constants (stops at the first match).
Condition oneOf(VariableName variable, std::initializer_list<std::int16_t> constants);

Condition operator&&(Condition a, Condition b);
Condition operator||(Condition a, Condition b);

// Chain with a leading test: `lead` is decided on its own; when it is not true the result is
// false and `rest` is never read; otherwise the result is `rest`.
Condition leading(Condition lead, Condition rest);

// Nested if/else: `test` is decided on its own; when it is true the result is `then`, otherwise
// `otherwise`. Only the chosen branch is read.
Condition ifElse(Condition test, Condition then, Condition otherwise);

// A fixed result that reads nothing (a branch that ends in a constant).
Condition always(bool result);

// The condition evaluated now and decided (undetermined counts as false).
bool holds(const Context& context, const Condition& condition);

// The current value of a registered variable, read now.
Variant valueOf(const Context& context, VariableName variable);

// Selection over one value read once: the first case whose constant equals the value gives its
// result, else the fallback.
template <class Result>
Result select(const Variant& value, std::initializer_list<std::pair<std::int16_t, Result>> cases,
              Result fallback) {
  for (const auto& [constant, result] : cases)
    if (decide(equal(value, Variant::i2(constant)))) return result;
  return fallback;
}

// The validity shape: SetValid(true) first, then the decided result of the condition.
void applyValidity(const host::Ref<host::IKernel>& kernel, const host::Ref<host::IVariable>& obj,
                   const Condition& condition);

}  // namespace model
