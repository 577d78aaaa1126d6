#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver/dd_data_model.h"
#include "model/item_ref.h"
#include "refhost/session.h"

namespace driver {
namespace {

using host::ItemKind;
using host::Ref;
using Lines = std::vector<std::string>;

class DataModelTest : public ::testing::Test {
 protected:
  DataModelTest() { session.prepare(); }

  // The host calls made by `operation`, recorded on their own.
  Lines record(const std::function<void()>& operation) {
    session.recorder().clear();
    session.recorder().start();
    operation();
    session.recorder().stop();
    return session.recorder().lines();
  }

  const Ref<host::IDDDataModel>& driver() { return session.driver(); }

  refhost::Session session{platform::make<DDDataModel>()};
};

TEST_F(DataModelTest, RegistersEveryKindInFull) {
  const std::pair<ItemKind, std::size_t> counts[] = {
      {ItemKind::Variable, 203}, {ItemKind::Command, 26},         {ItemKind::Menu, 32},
      {ItemKind::Method, 43},    {ItemKind::RefreshRelation, 26}, {ItemKind::UnitRelation, 5},
      {ItemKind::Array, 23},     {ItemKind::Collection, 3},
  };
  for (const auto& [kind, count] : counts)
    EXPECT_EQ(session.items(kind).size(), count) << host::code(kind);
  EXPECT_EQ(session.commandList()->Count(), 26);
  EXPECT_EQ(session.relationList()->Count(), 31);
}

TEST_F(DataModelTest, RegistrationCreatesTheReferenceListsItAndAddsTheGenericView) {
  refhost::Session fresh{platform::make<DDDataModel>()};
  fresh.recorder().start();
  fresh.driver()->InitCommands(fresh.componentModel(), fresh.commandList(), fresh.relationList());
  fresh.recorder().stop();
  const Lines lines = fresh.recorder().lines();
  const Lines first = {
      "IItemRef#1.Init(\"read_unique_identifier\", 1)",
      "IItemRefTable#2.Add(IItemRef#1 \"read_unique_identifier\"/1, 0, 0)",
      "ICommand#3.SetItemRef(IItemRef#1 \"read_unique_identifier\"/1)",
      "ICommand#3.AsItem -> IItem#3",
      "IComponentModel#4.Items -> IItemCollection#5",
      "IItemCollection#5.Add(IItem#3)",
  };
  ASSERT_GE(lines.size(), first.size());
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + first.size()), first);
  EXPECT_EQ(lines.size(), 26 * first.size());
}

TEST_F(DataModelTest, NamesMatchExactlyOrNotAtAll) {
  auto variable = session.object<host::IVariable>("manu_mode", ItemKind::Variable);
  for (const std::string name : {"MANU_MODE", "manu_mode ", " manu_mode", "Manu_mode", ""}) {
    Ref<host::IVariable> obj = variable;
    const Lines calls = record([&] {
      EXPECT_EQ(driver()->ComputeVarAttrs(session.kernel(), session.componentModel(), name, obj),
                variable);
    });
    EXPECT_TRUE(calls.empty()) << '"' << name << '"';
  }
}

TEST_F(DataModelTest, VarTypeRunsTheWholeAttributeProcedure) {
  auto variable = session.object<host::IVariable>("manu_unit_display", ItemKind::Variable);
  const Lines viaAttrs = record([&] {
    driver()->ComputeVarAttrs(session.kernel(), session.componentModel(), "manu_unit_display",
                              variable);
  });
  const Lines viaType = record([&] {
    driver()->ComputeVarType(session.kernel(), session.componentModel(), "manu_unit_display",
                             variable);
  });
  EXPECT_FALSE(viaAttrs.empty());
  EXPECT_EQ(viaType, viaAttrs);
}

TEST_F(DataModelTest, ValidityOfAnUnknownNameIsWhatTheObjectHolds) {
  auto variable = session.object<host::IVariable>("manu_mode", ItemKind::Variable);
  auto method = session.object<host::IMethod>("loop_test", ItemKind::Method);
  for (const platform::VariantBool held : {platform::kFalse, platform::kTrue}) {
    variable->SetValid(held);
    method->SetValidity(held);
    EXPECT_EQ(driver()->ComputeVarValidity(session.kernel(), session.componentModel(), "no_such",
                                           variable),
              held);
    EXPECT_EQ(driver()->ComputeMethodValidity(session.kernel(), session.componentModel(),
                                              "loop_test ", method),
              held);
  }
}

TEST_F(DataModelTest, EditDisplaysAndWriteAsOneReturnTheObjectUntouched) {
  Ref<platform::Unknown> obj = session.object<host::IVariable>("tag", ItemKind::Variable);
  const Ref<platform::Unknown> given = obj;
  for (const std::string name : {"tag", "root_menu", "refresh_main", "anything"}) {
    const Lines calls = record([&] {
      EXPECT_EQ(
          driver()->ComputeEditDisplayAttrs(session.kernel(), session.componentModel(), name, obj),
          given);
      EXPECT_EQ(driver()->ComputeWriteAsOneSpecifier(session.kernel(), session.componentModel(),
                                                     name, obj),
                given);
    });
    EXPECT_TRUE(calls.empty()) << name;
  }
  EXPECT_TRUE(record([&] {
                driver()->InitEditDisplays(session.componentModel(), session.commandList(),
                                           session.relationList());
              }).empty());
}

TEST_F(DataModelTest, CompilerAttributesAreANewEmptyCollectionEveryTime) {
  Ref<platform::Collection> first = driver()->GetCompilerAttrs();
  Ref<platform::Collection> second = driver()->GetCompilerAttrs();
  EXPECT_EQ(first->Count(), 0);
  EXPECT_EQ(second->Count(), 0);
  EXPECT_FALSE(first == second);
}

TEST_F(DataModelTest, AnUnknownMethodBodyCallsNothing) {
  auto method = session.object<host::IMethod>("loop_test", ItemKind::Method);
  platform::VariantBool inAbort = platform::kFalse;
  EXPECT_TRUE(record([&] {
                driver()->ExecuteMethodBody(session.kernel(), session.componentModel(), "LOOP_TEST",
                                            method, inAbort);
              }).empty());
}

}  // namespace
}  // namespace driver
