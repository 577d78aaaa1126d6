#include "model/condition.h"

#include "model/item_ref.h"

namespace model {
namespace {

// -1, 0 or 1 for left <, =, > right; nullopt when a null makes it undetermined.
std::optional<int> order(const Variant& left, const Variant& right) {
  if (left.isNull() || right.isNull()) return std::nullopt;
  const bool leftNumber = left.isNumeric() || left.isEmpty();
  const bool rightNumber = right.isNumeric() || right.isEmpty();
  if (leftNumber && rightNumber) {
    const double a = left.toDouble(), b = right.toDouble();
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  if (leftNumber) return -1;  // a number is smaller than a string
  if (rightNumber) return 1;
  const int c = left.asString().compare(right.asString());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

Tri fromBool(bool b) {
  return b ? Tri::True : Tri::False;
}

}  // namespace

Tri equal(const Variant& left, const Variant& right) {
  auto o = order(left, right);
  return o ? fromBool(*o == 0) : Tri::Undetermined;
}

Tri notEqual(const Variant& left, const Variant& right) {
  auto o = order(left, right);
  return o ? fromBool(*o != 0) : Tri::Undetermined;
}

Tri lessOrEqual(const Variant& left, const Variant& right) {
  auto o = order(left, right);
  return o ? fromBool(*o <= 0) : Tri::Undetermined;
}

Tri triAnd(Tri a, Tri b) {
  if (a == Tri::False || b == Tri::False) return Tri::False;
  if (a == Tri::True && b == Tri::True) return Tri::True;
  return Tri::Undetermined;
}

Tri triOr(Tri a, Tri b) {
  if (a == Tri::True || b == Tri::True) return Tri::True;
  if (a == Tri::False && b == Tri::False) return Tri::False;
  return Tri::Undetermined;
}

Tri Comparison::operator()(const host::Ref<host::IKernel>& kernel) const {
  const Variant value = readValue(kernel, variable);
  return test == Test::Equals ? equal(value, Variant::i2(constant))
                              : notEqual(value, Variant::i2(constant));
}

Comparison::operator Condition() const {
  return Condition(
      [comparison = *this](const host::Ref<host::IKernel>& k) { return comparison(k); });
}

Condition le(VariableName variable, VariableName other) {
  return Condition(
      [left = variable.text(), right = other.text()](const host::Ref<host::IKernel>& k) {
        const Variant a = readValue(k, left);
        const Variant b = readValue(k, right);
        return lessOrEqual(a, b);
      });
}

Condition oneOf(VariableName variable, std::initializer_list<std::int16_t> constants) {
  return Condition([name = variable.text(), list = std::vector<std::int16_t>(constants)](
                       const host::Ref<host::IKernel>& k) {
    const Variant value = readValue(k, name);
    for (std::int16_t c : list)
      if (decide(equal(value, Variant::i2(c)))) return Tri::True;
    return Tri::False;
  });
}

Condition operator&&(Condition a, Condition b) {
  return Condition([a = std::move(a), b = std::move(b)](const host::Ref<host::IKernel>& k) {
    const Tri left = a(k);
    return triAnd(left, b(k));
  });
}

Condition operator||(Condition a, Condition b) {
  return Condition([a = std::move(a), b = std::move(b)](const host::Ref<host::IKernel>& k) {
    const Tri left = a(k);
    return triOr(left, b(k));
  });
}

Condition leading(Condition lead, Condition rest) {
  return Condition(
      [lead = std::move(lead), rest = std::move(rest)](const host::Ref<host::IKernel>& k) {
        if (!decide(lead(k))) return Tri::False;
        return rest(k);
      });
}

Condition ifElse(Condition test, Condition then, Condition otherwise) {
  return Condition([test = std::move(test), then = std::move(then),
                    otherwise = std::move(otherwise)](const host::Ref<host::IKernel>& k) {
    return decide(test(k)) ? then(k) : otherwise(k);
  });
}

Condition always(bool result) {
  return Condition([result](const host::Ref<host::IKernel>&) { return fromBool(result); });
}

bool holds(const Context& context, const Condition& condition) {
  return decide(condition(context.kernel));
}

Variant valueOf(const Context& context, VariableName variable) {
  return readValue(context.kernel, variable);
}

void applyValidity(const host::Ref<host::IKernel>& kernel, const host::Ref<host::IVariable>& obj,
                   const Condition& condition) {
  obj->SetValid(platform::kTrue);
  obj->SetValid(platform::toVariantBool(decide(condition(kernel))));
}

}  // namespace model
