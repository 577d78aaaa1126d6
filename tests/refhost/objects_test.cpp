#include "refhost/objects.h"

#include <gtest/gtest.h>

#include "fake_model.h"
#include "model/item_ref.h"
#include "refhost/session.h"

namespace refhost {
namespace {

using host::ItemKind;
using platform::identity;

class ObjectsTest : public ::testing::Test {
 protected:
  ObjectsTest() : session(platform::make<testing::FakeModel>()) { session.prepare(); }

  std::string nameOf(const Ref<host::IItem>& item) {
    return item ? refState(impl<ItemBase>(item)->itemRef()).first : "Nothing";
  }
  Ref<host::IArray> array() { return session.object<host::IArray>("arr", ItemKind::Array); }
  Ref<host::ICollection> collection() {
    return session.object<host::ICollection>("coll", ItemKind::Collection);
  }

  Session session;
};

TEST_F(ObjectsTest, DataItemListInsertsInFrontWithFirstOne) {
  Ref<host::IDataItemList> list = host::create<host::IDataItemList>();
  Ref<host::IDataItem> a = host::create<host::IDataItem>();
  Ref<host::IDataItem> b = host::create<host::IDataItem>();
  Ref<host::IDataItem> c = host::create<host::IDataItem>();
  list->Add(a, 1, 0);
  list->Add(b, 1, 0);
  list->Add(c, 0, 0);

  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(identity(list->Item(0)), identity(b));
  EXPECT_EQ(identity(list->Item(1)), identity(a));
  EXPECT_EQ(identity(list->Item(2)), identity(c));
  EXPECT_THROW(list->Item(3), platform::AutomationError);
}

TEST_F(ObjectsTest, EnumEntriesWithARepeatedValueReplaceTheEntryInPlace) {
  Ref<host::IVarType> type = host::create<host::IVarType>();
  Ref<host::IEnumValue> first = host::create<host::IEnumValue>();
  Ref<host::IEnumValue> second = host::create<host::IEnumValue>();
  Ref<host::IEnumValue> again = host::create<host::IEnumValue>();
  type->AddEnumValue(246, first);
  type->AddEnumValue(244, second);
  type->AddEnumValue(246, again);

  ASSERT_EQ(type->EnumCount(), 2);
  EXPECT_EQ(identity(type->EnumAt(0)), identity(again));
  EXPECT_EQ(identity(type->EnumAt(1)), identity(second));
  EXPECT_EQ(identity(type->EnumValue(244)), identity(second));
  EXPECT_FALSE(type->EnumValue(245));

  Ref<host::IBitEnumValue> bit = host::create<host::IBitEnumValue>();
  type->AddBitEnumValue(4, host::create<host::IBitEnumValue>());
  type->AddBitEnumValue(4, bit);
  ASSERT_EQ(type->BitEnumCount(), 1);
  EXPECT_EQ(identity(type->BitEnumAt(0)), identity(bit));
}

TEST_F(ObjectsTest, AttributesStayNeverSetUntilASetterRunsAndGettersShowDefaults) {
  Ref<host::IVariable> variable = host::create<host::IVariable>();
  auto* own = impl<Variable>(variable);
  EXPECT_FALSE(own->valid());
  EXPECT_EQ(variable->Valid(), -1);
  EXPECT_EQ(variable->Label(), "");
  EXPECT_EQ(variable->HandlingFlag(1), 0);
  EXPECT_FALSE(variable->PostEditActions());
  EXPECT_TRUE(variable->Value().isEmpty());
  ASSERT_TRUE(variable->Type());
  EXPECT_TRUE(variable->Type()->ScalingFactor().isEmpty());
  EXPECT_FALSE(impl<VarType>(variable->Type())->kind());

  variable->SetValid(0);
  variable->SetLabel("");
  variable->SetHandlingFlag(1, -1);
  EXPECT_EQ(own->valid(), std::optional<VariantBool>(0));
  EXPECT_EQ(own->label(), std::optional<std::string>(""));
  EXPECT_EQ(own->handling().at(1), -1);

  Ref<host::IVarType> before = variable->Type();
  own->clearAttributes();
  EXPECT_FALSE(own->valid());
  EXPECT_FALSE(own->label());
  EXPECT_TRUE(own->handling().empty());
  EXPECT_NE(identity(variable->Type()), identity(before));
}

TEST_F(ObjectsTest, KernelLookupsFindByNameAndKindOrGiveNothing) {
  const Ref<host::IKernel>& kernel = session.kernel();
  EXPECT_TRUE(kernel->FindVariable(model::makeRef("alpha", ItemKind::Variable)));
  EXPECT_TRUE(kernel->FindArray(model::makeRef("arr", ItemKind::Array)));
  EXPECT_TRUE(kernel->FindCollection(model::makeRef("coll", ItemKind::Collection)));
  EXPECT_FALSE(kernel->FindVariable(model::makeRef("gamma", ItemKind::Variable)));
  EXPECT_FALSE(kernel->FindVariable(model::makeRef("ALPHA", ItemKind::Variable)));
  EXPECT_FALSE(kernel->FindArray(model::makeRef("alpha", ItemKind::Array)));
  EXPECT_FALSE(kernel->FindCollection(model::makeRef("arr", ItemKind::Collection)));
  EXPECT_FALSE(kernel->FindMethod(model::makeRef("alpha", ItemKind::Method)));
}

TEST_F(ObjectsTest, FindElementMatchesTheNumericIndexOfTheCurrentElements) {
  const struct {
    Variant index;
    const char* expected;
  } cases[] = {
      {Variant::i2(1), "alpha"},         {Variant::i4(3), "beta"},    {Variant::ui1(3), "beta"},
      {Variant::r8(1.0), "alpha"},       {Variant::r4(3.0f), "beta"}, {Variant::i2(2), "Nothing"},
      {Variant::r8(1.5), "Nothing"},     {Variant(), "Nothing"},      {Variant::null(), "Nothing"},
      {Variant::string("1"), "Nothing"},
  };
  Ref<host::IArray> arr = array();
  for (const auto& c : cases)
    EXPECT_EQ(nameOf(session.kernel()->FindElement(arr, c.index)), c.expected)
        << c.index.describe();

  session.clearAttributes("arr", ItemKind::Array);
  EXPECT_EQ(nameOf(session.kernel()->FindElement(arr, Variant::i2(1))), "Nothing");
  EXPECT_THROW(session.kernel()->FindElement(nullptr, Variant::i2(1)), platform::AutomationError);
}

TEST_F(ObjectsTest, FindMemberMatchesTheExactNameOfTheCurrentMembers) {
  const struct {
    Variant name;
    const char* expected;
  } cases[] = {
      {Variant::string("M1"), "beta"},
      {Variant::string("m1"), "Nothing"},
      {Variant::string("M1 "), "Nothing"},
      {Variant::i2(1), "Nothing"},
      {Variant(), "Nothing"},
  };
  Ref<host::ICollection> coll = collection();
  for (const auto& c : cases)
    EXPECT_EQ(nameOf(session.kernel()->FindMember(coll, c.name)), c.expected) << c.name.describe();
}

TEST_F(ObjectsTest, ErrorSinkKeepsEveryMessageInOrder) {
  Ref<host::IErrorSink> sink = session.componentModel()->ErrorSink();
  for (const char* message : {"first", "second", "first"}) sink->Report(message);

  EXPECT_EQ(session.errors(), (std::vector<std::string>{"first", "second", "first"}));
  ASSERT_EQ(sink->Count(), 3);
  EXPECT_EQ(sink->Message(1), "second");
  EXPECT_THROW(sink->Message(3), platform::AutomationError);
  session.clearErrors();
  EXPECT_EQ(sink->Count(), 0);
}

TEST_F(ObjectsTest, ItemCollectionFindsRegisteredItemsByNameAndKind) {
  Ref<host::IItemCollection> items = session.componentModel()->Items();
  EXPECT_EQ(nameOf(items->Item(model::makeRef("beta", ItemKind::Variable))), "beta");
  EXPECT_FALSE(items->Item(model::makeRef("beta", ItemKind::Command)));
  EXPECT_EQ(nameOf(items->ItemAt(0)), "alpha");
}

TEST_F(ObjectsTest, MethodContextAnswersWithDefaults) {
  Ref<host::IMethod> method = host::create<host::IMethod>();
  Ref<host::IMethodBuiltins> builtins =
      session.componentModel()->CreateMethodContext(method, "loop_test");
  ASSERT_TRUE(builtins.query<host::IMethodBuiltinsEx>());
  EXPECT_EQ(builtins->LastCommStatus(), 0);
  VariantBool aborting = -1;
  builtins->IsAborting(aborting);
  EXPECT_EQ(aborting, 0);
  EXPECT_EQ(builtins->AbortMethods()->Count(), 0);
  EXPECT_EQ(builtins->GetDictionaryString("Loop test|fr|Test boucle"), "Loop test");

  VariantBool success = 0;
  builtins->AssignInt("alpha", 7, success);
  EXPECT_EQ(success, -1);
  EXPECT_EQ(session.value("alpha"), Variant::i4(7));
  builtins->AddAbortMethod("return_to_normal", success);
  builtins->ProcessAbort();
  builtins->IsAborting(aborting);
  EXPECT_EQ(aborting, -1);
  ASSERT_EQ(builtins->AbortMethods()->Count(), 1);
}

}  // namespace
}  // namespace refhost
