#include "model/condition.h"

#include <gtest/gtest.h>

#include <string>

namespace model {
namespace {

const char* name(Tri t) {
  switch (t) {
    case Tri::True:
      return "true";
    case Tri::False:
      return "false";
    default:
      return "undetermined";
  }
}

struct Comparison {
  Variant left;
  Variant right;
  Tri eq, ne, le;
};

TEST(Condition, ComparesCurrentValuesByTheTable) {
  const Tri T = Tri::True, F = Tri::False, U = Tri::Undetermined;
  const Comparison cases[] = {
      {Variant::i2(6), Variant::i2(6), T, F, T},
      {Variant::i2(5), Variant::i2(6), F, T, T},
      {Variant::i2(7), Variant::i2(6), F, T, F},
      // any integer or floating type compares numerically with any other
      {Variant::ui1(200), Variant::i4(200), T, F, T},
      {Variant::r8(0.5), Variant::i2(1), F, T, T},
      {Variant::r4(2.0f), Variant::i2(2), T, F, T},
      {Variant::i4(70000), Variant::r8(-1.0), F, T, F},
      // boolean true is -1
      {Variant::boolean(true), Variant::i2(-1), T, F, T},
      {Variant::boolean(false), Variant::i2(0), T, F, T},
      {Variant::boolean(true), Variant::i2(1), F, T, T},
      // empty counts as 0; two empties are equal
      {Variant(), Variant::i2(0), T, F, T},
      {Variant(), Variant::i2(1), F, T, T},
      {Variant::i2(-3), Variant(), F, T, T},
      {Variant(), Variant(), T, F, T},
      // a string never equals a number, and the number is the smaller
      {Variant::string("0"), Variant::i2(0), F, T, F},
      {Variant::i2(0), Variant::string(""), F, T, T},
      {Variant::string("abc"), Variant::string("abc"), T, F, T},
      // null anywhere gives undetermined
      {Variant::null(), Variant::i2(1), U, U, U},
      {Variant::i2(1), Variant::null(), U, U, U},
      {Variant::null(), Variant::null(), U, U, U},
      {Variant::null(), Variant(), U, U, U},
  };
  for (const Comparison& c : cases) {
    SCOPED_TRACE(c.left.describe() + " vs " + c.right.describe());
    EXPECT_STREQ(name(equal(c.left, c.right)), name(c.eq));
    EXPECT_STREQ(name(notEqual(c.left, c.right)), name(c.ne));
    EXPECT_STREQ(name(lessOrEqual(c.left, c.right)), name(c.le));
  }
}

TEST(Condition, CombinesThreeValued) {
  const Tri T = Tri::True, F = Tri::False, U = Tri::Undetermined;
  struct Row {
    Tri a, b, both, either;
  };
  const Row rows[] = {
      {T, T, T, T}, {T, F, F, T}, {F, F, F, F}, {U, T, U, T}, {U, F, F, U}, {U, U, U, U},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(name(r.a)) + " with " + name(r.b));
    // both operand orders give the same result
    EXPECT_STREQ(name(triAnd(r.a, r.b)), name(r.both));
    EXPECT_STREQ(name(triAnd(r.b, r.a)), name(r.both));
    EXPECT_STREQ(name(triOr(r.a, r.b)), name(r.either));
    EXPECT_STREQ(name(triOr(r.b, r.a)), name(r.either));
  }
}

TEST(Condition, OnlyTrueDecidesTrue) {
  EXPECT_TRUE(decide(Tri::True));
  EXPECT_FALSE(decide(Tri::False));
  EXPECT_FALSE(decide(Tri::Undetermined));
}

TEST(Condition, SelectionTakesTheFirstEqualConstantElseTheFallback) {
  const auto format = [](const Variant& value) {
    return select<std::string>(value, {{0, "%.0f"}, {1, "%.1f"}, {1, "unreached"}}, "%.3f");
  };
  EXPECT_EQ(format(Variant::i2(1)), "%.1f");
  EXPECT_EQ(format(Variant()), "%.0f");  // empty counts as 0
  EXPECT_EQ(format(Variant::i2(7)), "%.3f");
  EXPECT_EQ(format(Variant::null()), "%.3f");
  EXPECT_EQ(format(Variant::string("1")), "%.3f");
}

}  // namespace
}  // namespace model
