#include "refhost/session.h"

#include <gtest/gtest.h>

#include <tuple>

#include "driver/dd_data_model.h"
#include "fake_model.h"
#include "model/item_ref.h"
#include "refhost/objects.h"

namespace refhost {
namespace {

using host::ItemKind;
using testing::FakeModel;

std::vector<std::string> names(const std::vector<Ref<host::IItem>>& items) {
  std::vector<std::string> out;
  for (const auto& item : items) out.push_back(refState(impl<ItemBase>(item)->itemRef()).first);
  return out;
}

TEST(Session, PrepareRegistersAndComputesArraysAndCollectionsBeforeVariables) {
  Ref<FakeModel> fake = platform::make<FakeModel>();
  Session session(fake);
  session.prepare();

  EXPECT_EQ(names(session.items(ItemKind::Variable)), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(session.commandList()->Count(), 1);
  EXPECT_EQ(session.relationList()->Count(), 0);
  EXPECT_EQ(fake->computed, (std::vector<std::string>{"array arr", "collection coll",
                                                      "variable alpha", "variable beta"}));
  EXPECT_EQ(session.object<host::IVariable>("beta", ItemKind::Variable)->Label(), "beta:alpha");
  EXPECT_TRUE(session.prepareFailures().empty());
  EXPECT_TRUE(session.recorder().calls().empty());
}

TEST(Session, PreparesTheDriver) {
  Session session(platform::make<driver::DDDataModel>());
  session.prepare();
  EXPECT_TRUE(session.prepareFailures().empty());
}

TEST(Session, AFailingComputationIsNotedAndPrepareGoesOn) {
  Ref<FakeModel> fake = platform::make<FakeModel>();
  fake->failOn = "alpha";
  Session session(fake);
  session.prepare();

  EXPECT_EQ(fake->computed.back(), "variable beta");
  ASSERT_EQ(session.prepareFailures().size(), 1u);
  EXPECT_EQ(session.prepareFailures()[0], "ComputeVarAttrs alpha: boom");
}

TEST(Session, ObjectsAreFoundByNameAndKindAndShareOneIdentityAcrossViews) {
  Session session(platform::make<FakeModel>());
  session.prepare();

  Ref<host::IVariable> alpha = session.object<host::IVariable>("alpha", ItemKind::Variable);
  ASSERT_TRUE(alpha);
  EXPECT_EQ(platform::identity(alpha->AsItem()), platform::identity(alpha));
  EXPECT_EQ(platform::identity(alpha->AsItem()->AsVariable()), platform::identity(alpha));
  EXPECT_FALSE(alpha->AsItem()->AsArray());
  EXPECT_FALSE(session.findItem("alpha", ItemKind::Array));
  EXPECT_FALSE(session.findItem("Alpha", ItemKind::Variable));
  EXPECT_TRUE(session.object<host::ICommand>("cmd", ItemKind::Command));
}

TEST(Session, ValuesBelongToRegisteredVariables) {
  Session session(platform::make<FakeModel>());
  session.prepare();

  EXPECT_TRUE(session.value("alpha").isEmpty());
  session.setValue("alpha", Variant::i2(6));
  EXPECT_EQ(session.value("alpha"), Variant::i2(6));
  EXPECT_EQ(model::readValue(session.kernel(), "alpha"), Variant::i2(6));
  EXPECT_THROW(session.setValue("gamma", Variant::i2(1)), platform::AutomationError);

  session.clearAttributes("alpha", ItemKind::Variable);
  auto* alpha = impl<Variable>(session.object<host::IVariable>("alpha", ItemKind::Variable));
  EXPECT_FALSE(alpha->label());
  EXPECT_EQ(alpha->value(), Variant::i2(6));
  EXPECT_EQ(refState(alpha->itemRef()).first, "alpha");
}

TEST(Session, ClearCommandGivesAnEmptyTransactionList) {
  Session session(platform::make<FakeModel>());
  session.prepare();
  Ref<host::ICommand> cmd = session.object<host::ICommand>("cmd", ItemKind::Command);
  cmd->Transactions()->Add(host::create<host::ITransaction>());
  cmd->SetResponseCodes(host::create<host::IResponseCodeList>());

  session.clearCommand(cmd);
  EXPECT_EQ(cmd->Transactions()->Count(), 0);
  EXPECT_FALSE(cmd->ResponseCodes());
}

template <class I>
void expectCreatable1() {
  EXPECT_TRUE(host::create<I>()) << InterfaceName<I>::value;
}
template <class... I>
void expectCreatable() {
  (expectCreatable1<I>(), ...);
}

TEST(Session, EveryHostClassIsCreatableThroughTheRegistry) {
  registerClasses();
  registerClasses();
  expectCreatable<host::IItemRef, host::IItemRefTable, host::IItemRefList, host::IVariable,
                  host::IVarType, host::IEnumValue, host::IBitEnumValue, host::IFlagSet,
                  host::IStatusClassSpec, host::IOutputClassList, host::IOutputClass,
                  host::IIndexValueList, host::ICommand, host::ITransaction, host::IDataItemList,
                  host::IDataItem, host::IResponseCodeList, host::IResponseCode,
                  host::IRefreshRelation, host::IUnitRelation, host::IArray,
                  host::IArrayElementList, host::IArrayElement, host::ICollection,
                  host::ICollectionMemberList, host::ICollectionMember, host::IMenu,
                  host::IMenuItemList, host::IMenuItem, host::IMethod, host::IMethodCharArray>();
}

}  // namespace
}  // namespace refhost
