#include "platform/variant.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Variant, FactoriesKeepTheirType) {
  struct Case {
    Variant value;
    VarType type;
    const char* text;
  };
  const Case cases[] = {
      {Variant(), VarType::Empty, "empty"},
      {Variant::null(), VarType::Null, "null"},
      {Variant::boolean(true), VarType::Bool, "bool true"},
      {Variant::ui1(200), VarType::UI1, "ui1 200"},
      {Variant::i2(-5), VarType::I2, "i2 -5"},
      {Variant::i4(16777215), VarType::I4, "i4 16777215"},
      {Variant::r4(0.5f), VarType::R4, "r4 0.5"},
      {Variant::r8(999.9), VarType::R8, "r8 999.89999999999998"},
      {Variant::string("abc"), VarType::String, "string \"abc\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.type(), c.type) << c.text;
    EXPECT_EQ(c.value.describe(), c.text);
  }
}

TEST(Variant, BooleanTrueIsMinusOne) {
  EXPECT_EQ(Variant::boolean(true).toDouble(), -1.0);
  EXPECT_EQ(toVariantBool(true), -1);
  EXPECT_EQ(toVariantBool(false), 0);
}

TEST(Variant, WrongTypedAccessRaisesTypeMismatch) {
  try {
    (void)Variant::i2(3).asString();
    FAIL() << "no error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), error::kTypeMismatch);
  }
}

TEST(Variant, EqualityNeedsSameTypeAndValue) {
  EXPECT_EQ(Variant::i2(6), Variant::i2(6));
  EXPECT_FALSE(Variant::i2(6) == Variant::i4(6));
  EXPECT_EQ(Variant::null(), Variant::null());
}

}  // namespace
}  // namespace platform
