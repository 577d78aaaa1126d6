/*
 * Tests the three-valued condition model: Variant comparisons yielding Tri, triAnd and triOr,
 * decide, select, and Condition objects evaluated against a host session. ConditionReading records
 * the host calls made while one condition is evaluated and extracts the FindVariable lookups, so
 * the tests can check which operands are read and in what order. The last test checks that
 * applyValidity marks the variable valid, reads its operand, and then sets the decided result.
 */
#include "model/condition.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "driver/dd_data_model.h"
#include "refhost/session.h"
#include "variables/catalogue.h"

namespace model {
namespace {

using host::ItemKind;
using host::Ref;

// Tri values become strings so a mismatch prints a readable name; anything besides True and False
// prints as undetermined.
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
    // Each operator is checked against its own column, so a case can hold for one and fail for
    // another.
    EXPECT_STREQ(name(equal(c.left, c.right)), name(c.eq));
    EXPECT_STREQ(name(notEqual(c.left, c.right)), name(c.ne));
    EXPECT_STREQ(name(lessOrEqual(c.left, c.right)), name(c.le));
  }
}

// A False operand makes triAnd False even with undetermined, and a True operand makes triOr True;
// otherwise undetermined spreads.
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
    // The two entries for 1 show the first match wins. A null and the string "1" match no number,
    // so they fall back.
    return select<std::string>(value, {{0, "%.0f"}, {1, "%.1f"}, {1, "unreached"}}, "%.3f");
  };
  EXPECT_EQ(format(Variant::i2(1)), "%.1f");
  EXPECT_EQ(format(Variant()), "%.0f");  // empty counts as 0
  EXPECT_EQ(format(Variant::i2(7)), "%.3f");
  EXPECT_EQ(format(Variant::null()), "%.3f");
  EXPECT_EQ(format(Variant::string("1")), "%.3f");
}

// Conditions read their operands through the host at evaluation time, each occurrence anew, in
// written order, and only as far as the shape of the condition needs them.
class ConditionReading : public testing::Test {
 protected:
  // Prepares the session once per test, before any variable is set or read.
  ConditionReading() { session.prepare(); }

  // Names of the variables looked up while evaluating, in order.
  std::vector<std::string> reads(const std::function<void()>& evaluate) {
    // Cleared before starting so only this evaluation's lines are inspected.
    session.recorder().clear();
    session.recorder().start();
    evaluate();
    session.recorder().stop();
    std::vector<std::string> names;
    // Keeps the name of each variable lookup, kind 0.
    const std::regex lookup(R"re(\.FindVariable\(IItemRef#\d+ "(\w+)"/0\))re");
    for (const std::string& line : session.recorder().lines()) {
      std::smatch m;
      if (std::regex_search(line, m, lookup)) names.push_back(m[1]);
    }
    return names;
  }

  refhost::Session session{platform::make<driver::DDDataModel>()};
};

TEST_F(ConditionReading, ReadsOperandsLazilyInWrittenOrder) {
  // a, b and c stand for three registered variables
  const std::string a = "manu_mode", b = "manu_sensor_type", c = "manu_wiper";
  constexpr VariableName A = "manu_mode", B = "manu_sensor_type", C = "manu_wiper";
  const Variant empty;
  struct Case {
    const char* what;
    Condition condition;
    Variant va, vb, vc;
    Tri result;
    std::vector<std::string> read;
  };
  // A leading test ends the whole condition as False unless it is True, even when undetermined. ||
  // and && read both sides whatever the first gives.
  const Case cases[] = {
      {"false leading test stops",
       leading(eq(A, 1), eq(B, 2) || eq(C, 3)),
       Variant::i2(0),
       empty,
       empty,
       Tri::False,
       {a}},
      {"true leading test goes on",
       leading(eq(A, 1), eq(B, 2) || eq(C, 3)),
       Variant::i2(1),
       Variant::i2(2),
       empty,
       Tri::True,
       {a, b, c}},
      {"undetermined leading test stops",
       leading(eq(A, 1), eq(B, 2)),
       Variant::null(),
       Variant::i2(2),
       empty,
       Tri::False,
       {a}},
      {"or reads both sides",
       eq(A, 1) || eq(B, 2),
       Variant::i2(1),
       empty,
       empty,
       Tri::True,
       {a, b}},
      {"and reads both sides",
       eq(A, 1) && eq(B, 2),
       Variant::i2(0),
       empty,
       empty,
       Tri::False,
       {a, b}},
      {"null or true",
       eq(A, 1) || eq(B, 2),
       Variant::null(),
       Variant::i2(2),
       empty,
       Tri::True,
       {a, b}},
      {"each occurrence is read",
       eq(A, 1) && ne(A, 5),
       Variant::i2(1),
       empty,
       empty,
       Tri::True,
       {a, a}},
      {"variable against variable",
       le(A, B),
       Variant::i2(3),
       Variant::i2(2),
       empty,
       Tri::False,
       {a, b}},
      {"membership reads once",
       oneOf(A, {8, 10, 30}),
       Variant::i2(30),
       empty,
       empty,
       Tri::True,
       {a}},
      {"only the chosen branch",
       ifElse(eq(A, 1), eq(B, 2), eq(C, 3)),
       Variant::i2(0),
       empty,
       Variant::i2(3),
       Tri::True,
       {a, c}},
      {"a constant reads nothing", always(true), empty, empty, empty, Tri::True, {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    // All three values are set in every case so a value from the previous case cannot decide this
    // one.
    session.setValue(a, t.va);
    session.setValue(b, t.vb);
    session.setValue(c, t.vc);
    Tri result = Tri::Undetermined;
    EXPECT_EQ(reads([&] { result = t.condition(session.kernel()); }), t.read);
    EXPECT_STREQ(name(result), name(t.result));
  }
}

TEST_F(ConditionReading, ValiditySetsValidBeforeReadingThenTheDecidedResult) {
  Ref<host::IVariable> wiper = session.object<host::IVariable>("manu_wiper", ItemKind::Variable);
  struct Case {
    Variant value;
    const char* last;
  };
  const Case cases[] = {{Variant::i2(1), "SetValid(-1)"},
                        {Variant::null(), "SetValid(0)"},
                        {Variant::string("1"), "SetValid(0)"}};
  for (const Case& c : cases) {
    // 1 makes the condition True, null undetermined, and the string "1" False, since a string
    // never equals a number; the latter two both give SetValid(0).
    session.setValue("manu_output_select_type", c.value);
    session.recorder().clear();
    session.recorder().start();
    applyValidity(session.kernel(), wiper, eq("manu_output_select_type", 1));
    session.recorder().stop();
    const std::vector<std::string> lines = session.recorder().lines();
    // Five lines: SetValid(-1) first, the lookup third, the decided SetValid last.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_THAT(lines[0], testing::EndsWith(".SetValid(-1)"));
    EXPECT_THAT(lines[2], testing::HasSubstr(".FindVariable("));
    EXPECT_THAT(lines[4], testing::EndsWith(std::string(".") + c.last));
  }
}

}  // namespace
}  // namespace model
