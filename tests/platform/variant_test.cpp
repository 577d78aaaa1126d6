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

TEST(Variant, ByReferenceEntriesShareTheLiveTarget) {
  std::int32_t local = 60;
  std::vector<std::int32_t> ids{7};
  const Variant ref = Variant::i4ByRef(local);
  const Variant list = Variant::i4ArrayByRef(ids);
  ref.asI4ByRef() = 3;
  list.asI4ArrayByRef().push_back(9);
  EXPECT_EQ(local, 3);
  EXPECT_EQ(ref.describe(), "byref i4 3");
  EXPECT_EQ(list.describe(), "byref i4[] [7, 9]");
  EXPECT_EQ(ref, Variant::i4ByRef(local));
  std::int32_t other = 3;
  EXPECT_FALSE(ref == Variant::i4ByRef(other));
  EXPECT_FALSE(ref.isNumeric());
  EXPECT_THROW((void)ref.asI4(), AutomationError);
}

}  // namespace
}  // namespace platform
