#include "model/resolve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/dd_data_model.h"
#include "model/item_ref.h"
#include "refhost/session.h"

namespace model {
namespace {

using host::ItemKind;

using testing::ElementsAre;
using testing::IsEmpty;
using Lines = std::vector<std::string>;

constexpr SourcePosition kPosition{source::kDevice, 197, 102};
constexpr SourcePosition kElementPosition{source::kCommonPracticeMethods, 64, 79};
constexpr SourcePosition kMemberPosition{source::kCommonPracticeMethods, 64, 98};

const std::string kNothing = "11/95/0204/Quorvane_ZTR2X3: 197,102: reference evaluates to Nothing";
const std::string kNotVariable =
    "11/95/0204/Quorvane_ZTR2X3: 197,102: reference must evaluate to variable";
const std::string kNotMenuItem =
    "11/95/0204/Quorvane_ZTR2X3: 197,102: reference must evaluate to variables, menus, edit "
    "displays, or methods ";

// The whole device behind the reference host, with three extra members in meas_var (the element
// 1 of dynamic_variables) that refer to a method, a command and a menu.
class Resolve : public testing::Test {
 protected:
  Resolve() {
    session.prepare();
    Ref<host::ICollection> pv = session.object<host::ICollection>("meas_var", ItemKind::Collection);
    addMember(pv, "ACTION", "loop_test", ItemKind::Method);
    addMember(pv, "READ", "read_pv", ItemKind::Command);
    addMember(pv, "SUBMENU", "menu_Simulation", ItemKind::Menu);
  }

  static void addMember(const Ref<host::ICollection>& collection, std::string_view name,
                        std::string_view item, ItemKind kind) {
    Ref<host::ICollectionMember> member = host::create<host::ICollectionMember>();
    member->SetName(std::string(name));
    member->SetRef(makeRef(item, kind));
    collection->Members()->Add(member);
  }

  static std::string nameOf(const Ref<host::IItemRef>& ref) {
    return ref ? ref->Name() : "Nothing";
  }

  refhost::Session session{platform::make<driver::DDDataModel>()};
};

TEST_F(Resolve, ElementMemberChecksPresenceAndKindByUse) {
  struct Case {
    std::int16_t index;
    std::string_view member;
    MemberUse use;
    std::string result;
    Lines errors;
  };
  const Case cases[] = {
      {1, "DIGITAL_VALUE", MemberUse::DataItem, "manu_meas_value_main", {}},
      {1, "DIGITAL_VALUE", MemberUse::MenuItem, "manu_meas_value_main", {}},
      // a missing element is reported for the element and again for the member
      {3, "DIGITAL_VALUE", MemberUse::DataItem, "Nothing", {kNothing, kNothing}},
      {3, "DIGITAL_VALUE", MemberUse::MenuItem, "Nothing", {kNothing, kNothing}},
      {2, "UPPER_RANGE_VALUE", MemberUse::DataItem, "Nothing", {kNothing}},
      {1, "ACTION", MemberUse::DataItem, "Nothing", {kNotVariable}},
      {1, "ACTION", MemberUse::MenuItem, "loop_test", {}},
      {1, "SUBMENU", MemberUse::MenuItem, "menu_Simulation", {}},
      {1, "SUBMENU", MemberUse::DataItem, "Nothing", {kNotVariable}},
      {1, "READ", MemberUse::MenuItem, "Nothing", {kNotMenuItem}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + "." + std::string(c.member));
    session.clearErrors();
    Ref<host::IItemRef> ref =
        resolveElementMember(session.kernel(), session.componentModel(), "dynamic_variables",
                             c.index, c.member, c.use, kPosition);
    EXPECT_EQ(nameOf(ref), c.result);
    EXPECT_EQ(session.errors(), c.errors);
  }
}

TEST_F(Resolve, MissingElementSkipsTheMemberLookupAndReportsTwice) {
  session.recorder().start();
  resolveElementMember(session.kernel(), session.componentModel(), "dynamic_variables", 3,
                       "DIGITAL_VALUE", MemberUse::DataItem, kPosition);
  session.recorder().stop();
  const std::string report = "IErrorSink#5.Report(\"" + kNothing + "\")";
  EXPECT_THAT(session.recorder().lines(),
              ElementsAre(R"(IItemRef#1.Init("dynamic_variables", 8))",
                          R"(IKernel#2.FindArray(IItemRef#1 "dynamic_variables"/8) -> IArray#3)",
                          "IArray#3.AsItem -> IItem#3", "IItem#3.AsArray -> IArray#3",
                          "IKernel#2.FindElement(IArray#3, i2 3) -> Nothing",
                          "IComponentModel#4.ErrorSink -> IErrorSink#5", report,
                          "IComponentModel#4.ErrorSink -> IErrorSink#5", report));
}

TEST_F(Resolve, IndexedElementTakesTheIndexAsTheHostHoldsItAndChecksNoKind) {
  struct Case {
    std::string_view array;
    Variant index;
    std::string result;
    std::size_t errors;
  };
  const Case cases[] = {
      {"variable_array_main", Variant::i2(24), "manu_temperature_process_entry", 0},
      {"variable_array_main", Variant::i4(16), "manu_wiper", 0},
      {"variable_array_main", Variant::i2(23), "Nothing", 1},
      {"variable_array_main", Variant(), "Nothing", 1},
      {"dynamic_variables", Variant::i2(2), "meas_var_sv", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.array) + "[" + c.index.describe() + "]");
    session.clearErrors();
    session.setValue("variable_array_main_index", c.index);
    Ref<host::IItemRef> ref =
        resolveIndexedElement(session.kernel(), session.componentModel(), c.array,
                              "variable_array_main_index", kPosition);
    EXPECT_EQ(nameOf(ref), c.result);
    EXPECT_EQ(session.errors(), Lines(c.errors, kNothing));
  }
}

TEST_F(Resolve, CollectionMemberIsUncheckedAndReportsNothing) {
  Ref<host::IItemRef> tag = resolveCollectionMember(session.kernel(), "DTMData", "TAG");
  EXPECT_EQ(tag->Name(), "tag");
  EXPECT_EQ(tag->Kind(), 0);
  // a missing member fails at the next call on it, as the host's failure
  EXPECT_THROW(resolveCollectionMember(session.kernel(), "DTMData", "TAGS"),
               platform::AutomationError);
  EXPECT_THAT(session.errors(), IsEmpty());
}

TEST_F(Resolve, MethodBodyNameIsTheVariableOrNothingWithItsMessage) {
  const std::string source = "00\\\\03\\\\0702\\\\CMN7_2:  64, ";
  struct Case {
    std::string_view array;
    std::int16_t index;
    std::string_view member;
    std::string name;
    Lines errors;
  };
  const Case cases[] = {
      {"dynamic_variables", 1, "DIGITAL_VALUE", "manu_meas_value_main", {}},
      {"dynamic_variables", 2, "DIGITAL_UNITS", "meas_value_units_sv", {}},
      // a missing array or element is silent
      {"no_such_array", 1, "DIGITAL_VALUE", "!Nothing!", {}},
      {"dynamic_variables", 3, "DIGITAL_VALUE", "!Nothing!", {}},
      {"variable_array_main",
       2,
       "DIGITAL_VALUE",
       "!Nothing!",
       {source + "79: reference must evaluate to collections"}},
      {"dynamic_variables",
       2,
       "UPPER_RANGE_VALUE",
       "!Nothing!",
       {source + "98: reference evaluates to Nothing"}},
      {"dynamic_variables",
       1,
       "ACTION",
       "!Nothing!",
       {source + "98: reference must evaluate to Variable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.array) + "[" + std::to_string(c.index) + "]." +
                 std::string(c.member));
    session.clearErrors();
    EXPECT_EQ(resolveMemberVariableName(session.kernel(), session.componentModel(), c.array,
                                        c.index, c.member, kElementPosition, kMemberPosition),
              c.name);
    EXPECT_EQ(session.errors(), c.errors);
  }
}

}  // namespace
}  // namespace model
