#include "relations/catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "driver/dd_data_model.h"
#include "refhost/session.h"

namespace relations {
namespace {

using host::ItemKind;
using host::Ref;
using testing::ElementsAre;
using testing::ElementsAreArray;

using Names = std::vector<std::string>;

Names names(const Ref<host::IItemRefList>& list) {
  Names out;
  for (std::int32_t i = 0; i < list->Count(); ++i) out.push_back(list->Item(i)->Name());
  return out;
}

std::vector<std::int32_t> indices(const Ref<host::IArray>& array) {
  std::vector<std::int32_t> out;
  Ref<host::IArrayElementList> elements = array->Elements();
  for (std::int32_t i = 0; i < elements->Count(); ++i) out.push_back(elements->Item(i)->Index());
  return out;
}

Ref<host::IArrayElement> element(const Ref<host::IArray>& array, std::int32_t index) {
  Ref<host::IArrayElementList> elements = array->Elements();
  for (std::int32_t i = 0; i < elements->Count(); ++i)
    if (elements->Item(i)->Index() == index) return elements->Item(i);
  return nullptr;
}

Ref<host::ICollectionMember> member(const Ref<host::ICollection>& collection,
                                    std::string_view name) {
  Ref<host::ICollectionMemberList> members = collection->Members();
  for (std::int32_t i = 0; i < members->Count(); ++i)
    if (members->Item(i)->Name() == name) return members->Item(i);
  return nullptr;
}

// The language tags of a multilingual text, in order.
Names tags(const std::string& text) {
  Names out;
  for (std::size_t bar = text.find('|'); bar != std::string::npos;
       bar = text.find('|', text.find('|', bar + 1) + 1))
    out.push_back(text.substr(bar + 1, text.find('|', bar + 1) - bar - 1));
  return out;
}

class Relations : public testing::Test {
 protected:
  Relations() { session.prepare(); }
  refhost::Session session{platform::make<driver::DDDataModel>()};
};

TEST_F(Relations, RegistersEveryRelationAlsoInTheRelationListInCatalogueOrder) {
  const Ref<host::IItemRefTable>& list = session.relationList();
  ASSERT_EQ(list->Count(), 31);
  const std::vector<Ref<host::IItem>> refresh = session.items(ItemKind::RefreshRelation);
  const std::vector<Ref<host::IItem>> unit = session.items(ItemKind::UnitRelation);
  EXPECT_EQ(refresh.size(), 26u);
  EXPECT_EQ(unit.size(), 5u);

  Names listed, kinds;
  for (std::int32_t i = 0; i < list->Count(); ++i) {
    EXPECT_EQ(list->First(i), 0);
    EXPECT_EQ(list->Second(i), 0);
    listed.push_back(list->Item(i)->Name());
    kinds.push_back(std::to_string(list->Item(i)->Kind()));
    EXPECT_TRUE(session.findItem(listed.back(), ItemKind(list->Item(i)->Kind()))) << listed.back();
  }
  EXPECT_EQ(listed.front(), "units_sensor_units");
  EXPECT_EQ(listed.back(), "refresh_main");
  // refresh and unit relations interleave as the description declares them
  EXPECT_THAT(Names(kinds.begin(), kinds.begin() + 7),
              ElementsAre("6", "6", "5", "6", "5", "6", "5"));
  EXPECT_EQ(kinds[28], "6");
  for (std::size_t i = 0; i < relationNames().size(); ++i)
    EXPECT_EQ(relationNames()[i].name, listed[i]);

  EXPECT_EQ(session.items(ItemKind::Array).size(), 23u);
  EXPECT_THAT(session.items(ItemKind::Collection), testing::SizeIs(3));
}

// The exact host calls of one computation per kind: fresh lists first, then per entry a new
// reference before the getter of the list it joins.
TEST_F(Relations, FillsEachKindInTheDeclaredCallOrder) {
  struct Case {
    std::function<void()> compute;
    Names lines;
  };
  const Case cases[] = {
      {[&] { session.computeUnit("units_manu_alarm_delay"); },
       {R"(IItemRef#1.Init("manu_alarm_delay_unit", 0))",
        R"(IUnitRelation#2.SetUnitVariable(IItemRef#1 "manu_alarm_delay_unit"/0))",
        R"(IUnitRelation#2.SetDependents(IItemRefList#3))",
        R"(IItemRef#4.Init("manu_alarm_delay", 0))",
        R"(IUnitRelation#2.Dependents -> IItemRefList#3)",
        R"(IItemRefList#3.Add(IItemRef#4 "manu_alarm_delay"/0))",
        R"(IItemRef#5.Init("manu_check_error_delay", 0))",
        R"(IUnitRelation#2.Dependents -> IItemRefList#3)",
        R"(IItemRefList#3.Add(IItemRef#5 "manu_check_error_delay"/0))"}},
      {[&] { session.computeRefresh("refresh_manu_conc_tab_status"); },
       {R"(IRefreshRelation#1.SetUpdateItems(IItemRefList#2))",
        R"(IItemRef#3.Init("manu_conc_tab_status", 0))",
        R"(IRefreshRelation#1.UpdateItems -> IItemRefList#2)",
        R"(IItemRefList#2.Add(IItemRef#3 "manu_conc_tab_status"/0))",
        R"(IRefreshRelation#1.SetWatchItems(IItemRefList#4))",
        R"(IItemRef#5.Init("manu_conc_tab_meas_val", 0))",
        R"(IRefreshRelation#1.WatchItems -> IItemRefList#4)",
        R"(IItemRefList#4.Add(IItemRef#5 "manu_conc_tab_meas_val"/0))",
        R"(IItemRef#6.Init("manu_conc_tab_concentration", 0))",
        R"(IRefreshRelation#1.WatchItems -> IItemRefList#4)",
        R"(IItemRefList#4.Add(IItemRef#6 "manu_conc_tab_concentration"/0))"}},
      {[&] { session.computeArray("unit_array_2_sim"); },
       {R"(IArray#1.SetElements(IArrayElementList#2))", R"(IArrayElement#3.SetIndex(35))",
        R"(IItemRef#4.Init("unit_mA", 0))", R"(IArrayElement#3.SetRef(IItemRef#4 "unit_mA"/0))",
        R"(IArrayElement#3.SetDescription(""))", R"(IArrayElement#3.SetHelp(""))",
        R"(IArray#1.Elements -> IArrayElementList#2)",
        R"(IArrayElementList#2.Add(IArrayElement#3, 0, 0))"}},
      {[&] { session.computeCollection("DTMData"); },
       {R"(ICollection#1.SetMembers(ICollectionMemberList#2))",
        R"(ICollectionMember#3.SetName("TAG"))", R"(IItemRef#4.Init("tag", 0))",
        R"(ICollectionMember#3.SetRef(IItemRef#4 "tag"/0))",
        R"(ICollectionMember#3.SetDescription(""))", R"(ICollectionMember#3.SetHelp(""))",
        R"(ICollection#1.Members -> ICollectionMemberList#2)",
        R"(ICollectionMemberList#2.Add(ICollectionMember#3))",
        R"(ICollectionMember#5.SetName("ADDRESSNr"))", R"(IItemRef#6.Init("polling_address", 0))",
        R"(ICollectionMember#5.SetRef(IItemRef#6 "polling_address"/0))",
        R"(ICollectionMember#5.SetDescription(""))", R"(ICollectionMember#5.SetHelp(""))",
        R"(ICollection#1.Members -> ICollectionMemberList#2)",
        R"(ICollectionMemberList#2.Add(ICollectionMember#5))"}},
  };
  for (const Case& c : cases) {
    session.recorder().clear();
    session.recorder().start();
    c.compute();
    session.recorder().stop();
    EXPECT_THAT(session.recorder().lines(), ElementsAreArray(c.lines));
  }
}

TEST_F(Relations, RefreshMainKeepsItsRepetitionsInPlace) {
  Ref<host::IRefreshRelation> main = session.computeRefresh("refresh_main");
  EXPECT_THAT(names(main->WatchItems()), ElementsAre("manu_alarm_enable_code", "manu_mode",
                                                     "manu_sensor_type", "manu_reset_device"));
  const Names update = names(main->UpdateItems());
  ASSERT_EQ(update.size(), 233u);
  EXPECT_EQ(std::set<std::string>(update.begin(), update.end()).size(), 156u);
  EXPECT_EQ(std::count(update.begin(), update.end(), "manu_output_lin_low_meas"), 3);
  EXPECT_EQ(update.front(), "physical_signaling_code");
  EXPECT_EQ(update[9], "manu_meas_value_main");
  EXPECT_EQ(update[152], "manu_meas_value_main");
  EXPECT_EQ(update.back(), "manu_input_intusion_ampl");

  const Names mode = names(session.computeRefresh("refresh_manu_mode")->UpdateItems());
  EXPECT_EQ(mode.size(), 85u);
  EXPECT_EQ(std::count(mode.begin(), mode.end(), "manu_format_display"), 2);
}

TEST_F(Relations, TemperatureEntryAndOffsetRefreshEachOther) {
  Ref<host::IRefreshRelation> entry =
      session.computeRefresh("refresh_manu_temperature_process_entry");
  Ref<host::IRefreshRelation> offset = session.computeRefresh("refresh_manu_temperature_offset");
  EXPECT_THAT(names(entry->WatchItems()), ElementsAre("manu_temperature_process_entry"));
  EXPECT_THAT(names(entry->UpdateItems()), ElementsAre("manu_temperature_offset"));
  EXPECT_EQ(names(offset->WatchItems()), names(entry->UpdateItems()));
  EXPECT_EQ(names(offset->UpdateItems()), names(entry->WatchItems()));
}

TEST_F(Relations, UnitRelationsNameTheirUnitVariableAndDependents) {
  Ref<host::IUnitRelation> sensor = session.computeUnit("units_sensor_units");
  EXPECT_EQ(sensor->UnitVariable()->Name(), "meas_sensor_units");
  EXPECT_EQ(sensor->UnitVariable()->Kind(), 0);
  EXPECT_THAT(
      names(sensor->Dependents()),
      ElementsAre("meas_upper_sensor_limit", "meas_lower_sensor_limit", "meas_minimum_span"));
  EXPECT_EQ(names(session.computeUnit("units_manu_conduct_unit")->Dependents()).size(), 18u);
}

TEST_F(Relations, ParameterArraysAndTheirUnitTwinsShareIndices) {
  Ref<host::IArray> variables = session.computeArray("variable_array_main");
  Ref<host::IArray> units = session.computeArray("unit_array_main");
  const std::vector<std::int32_t> main = indices(variables);
  ASSERT_EQ(main.size(), 64u);
  EXPECT_THAT(std::vector<std::int32_t>(main.begin(), main.begin() + 9),
              ElementsAre(1, 2, 3, 4, 5, 6, 7, 16, 17));
  EXPECT_TRUE(std::is_sorted(main.begin(), main.end()));
  EXPECT_EQ(element(variables, 24)->GetRef()->Name(), "manu_temperature_process_entry");
  EXPECT_EQ(element(units, 24)->GetRef()->Name(), "unit_deg");
  EXPECT_FALSE(element(variables, 23));

  for (std::string_view name : arrayNames()) {
    if (!name.starts_with("variable_array_")) continue;
    const std::string twin = "unit_array_" + std::string(name.substr(15));
    if (!session.findItem(twin, ItemKind::Array)) continue;
    EXPECT_EQ(indices(session.computeArray(name)), indices(session.computeArray(twin))) << twin;
  }
  Ref<host::IArray> sim = session.computeArray("unit_array_2_sim");
  EXPECT_THAT(indices(sim), ElementsAre(35));
  EXPECT_EQ(element(sim, 35)->GetRef()->Name(), "unit_mA");
}

TEST_F(Relations, DynamicVariablesLeadToTheMeasurementCollections) {
  Ref<host::IArray> dynamic = session.computeArray("dynamic_variables");
  EXPECT_THAT(tags(dynamic->Help()), ElementsAre("fr", "de", "kt"));
  EXPECT_THAT(indices(dynamic), ElementsAre(1, 2));
  EXPECT_EQ(element(dynamic, 1)->GetRef()->Name(), "meas_var");
  EXPECT_EQ(element(dynamic, 2)->GetRef()->Kind(), 9);
  EXPECT_EQ(element(dynamic, 2)->Description(), "SV|fr|SV|de|SV|kt|.b.SV.e.");
  EXPECT_THAT(tags(element(dynamic, 1)->Help()), ElementsAre("fr", "de", "kt"));
  // arrays without a help of their own get no help call
  EXPECT_FALSE(session.recorder().recording());
  session.recorder().start();
  session.computeArray("variable_array_4_timer");
  session.recorder().stop();
  for (const std::string& line : session.recorder().lines())
    EXPECT_THAT(line, testing::Not(testing::StartsWith("IArray#1.SetHelp")));
}

TEST_F(Relations, CollectionMembersCarryTheirTexts) {
  Ref<host::ICollection> pv = session.computeCollection("meas_var");
  Ref<host::ICollection> sv = session.computeCollection("meas_var_sv");
  EXPECT_EQ(pv->Label(), "PV|fr|VP|de|PV|kt|.b.PV.e.");
  EXPECT_EQ(sv->Members()->Count(), 2);
  EXPECT_EQ(pv->Members()->Count(), 15);
  EXPECT_EQ(member(pv, "DIGITAL_UNITS")->GetRef()->Name(), "meas_value_units");
  EXPECT_EQ(member(pv, "RANGE_UNITS")->GetRef()->Name(), "meas_value_units");
  for (const auto& collection : {pv, sv}) {
    EXPECT_EQ(member(collection, "DIGITAL_VALUE")->Description(), "");
    EXPECT_FALSE(member(collection, "DIGITAL_VALUE")->Help().empty());
  }
  Ref<host::ICollectionMemberList> members = pv->Members();
  for (std::int32_t i = 0; i < members->Count(); ++i) {
    const std::string name = members->Item(i)->Name();
    const Names expected =
        name == "SENSOR_SERIAL_NUMBER" ? Names{"fr", "de"} : Names{"fr", "de", "kt"};
    EXPECT_EQ(tags(members->Item(i)->Help()), expected) << name;
  }
  EXPECT_FALSE(member(sv, "UPPER_RANGE_VALUE"));

  Ref<host::ICollection> dtm = session.object<host::ICollection>("DTMData", ItemKind::Collection);
  session.recorder().start();
  session.computeCollection("DTMData");
  session.recorder().stop();
  for (const std::string& line : session.recorder().lines())
    EXPECT_THAT(line, testing::Not(testing::HasSubstr("SetLabel")));
  EXPECT_EQ(member(dtm, "ADDRESSNr")->GetRef()->Name(), "polling_address");
}

// Every reference of these catalogues names a registered item of the kind it claims.
TEST_F(Relations, EveryReferenceNamesARegisteredItem) {
  auto check = [&](const Ref<host::IItemRef>& ref, std::string_view owner) {
    EXPECT_TRUE(session.findItem(ref->Name(), ItemKind(ref->Kind())))
        << owner << " -> " << ref->Name() << "/" << ref->Kind();
  };
  auto checkList = [&](const Ref<host::IItemRefList>& list, std::string_view owner) {
    for (std::int32_t i = 0; i < list->Count(); ++i) check(list->Item(i), owner);
  };
  for (const RelationName& relation : relationNames()) {
    if (relation.kind == ItemKind::RefreshRelation) {
      Ref<host::IRefreshRelation> r = session.computeRefresh(relation.name);
      checkList(r->WatchItems(), relation.name);
      checkList(r->UpdateItems(), relation.name);
    } else {
      Ref<host::IUnitRelation> r = session.computeUnit(relation.name);
      check(r->UnitVariable(), relation.name);
      checkList(r->Dependents(), relation.name);
    }
  }
  for (std::string_view name : arrayNames()) {
    Ref<host::IArrayElementList> elements = session.computeArray(name)->Elements();
    for (std::int32_t i = 0; i < elements->Count(); ++i) check(elements->Item(i)->GetRef(), name);
  }
  for (std::string_view name : collectionNames()) {
    Ref<host::ICollectionMemberList> members = session.computeCollection(name)->Members();
    for (std::int32_t i = 0; i < members->Count(); ++i) check(members->Item(i)->GetRef(), name);
  }
}

TEST_F(Relations, RepeatedComputationReplacesTheLists) {
  for (int call = 0; call < 2; ++call) {
    EXPECT_EQ(session.computeRefresh("refresh_main")->UpdateItems()->Count(), 233);
    EXPECT_EQ(session.computeRefresh("refresh_main")->WatchItems()->Count(), 4);
    EXPECT_EQ(session.computeUnit("units_manu_alarm_delay")->Dependents()->Count(), 2);
    EXPECT_EQ(session.computeArray("variable_array_main")->Elements()->Count(), 64);
    EXPECT_EQ(session.computeCollection("meas_var")->Members()->Count(), 15);
  }
}

// A name is dispatched only among the relations of the operation's own kind, exactly.
TEST_F(Relations, NamesOfOtherKindsLeaveTheObjectUntouched) {
  Ref<host::IUnitRelation> unit =
      session.object<host::IUnitRelation>("units_sensor_units", ItemKind::UnitRelation);
  Ref<host::IRefreshRelation> refresh =
      session.object<host::IRefreshRelation>("refresh_main", ItemKind::RefreshRelation);
  Ref<host::IArray> array = session.object<host::IArray>("unit_array_2_sim", ItemKind::Array);
  Ref<host::ICollection> collection =
      session.object<host::ICollection>("DTMData", ItemKind::Collection);
  const Ref<host::IDDDataModel>& driver = session.driver();
  const auto& k = session.kernel();
  const auto& cm = session.componentModel();

  session.recorder().start();
  for (const std::string name : {"refresh_main", "Units_sensor_units", "units_sensor_units "})
    EXPECT_EQ(driver->ComputeUnitSpecifier(k, cm, name, unit), unit);
  for (const std::string name : {"units_sensor_units", "refresh_Main", "dynamic_variables"})
    EXPECT_EQ(driver->ComputeRefreshSpecifier(k, cm, name, refresh), refresh);
  EXPECT_EQ(driver->ComputeArrayAttrs(k, cm, "meas_var", array), array);
  EXPECT_EQ(driver->ComputeCollectionAttrs(k, cm, "dynamic_variables", collection), collection);
  session.recorder().stop();
  EXPECT_THAT(session.recorder().lines(), testing::IsEmpty());
}

}  // namespace
}  // namespace relations
