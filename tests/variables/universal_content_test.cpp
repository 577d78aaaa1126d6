#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "support.h"
#include "variables/catalogue.h"

namespace variables {
namespace {

using platform::Variant;
using testing::enumValues;
using testing::having;
using testing::Prepared;

struct FormatCase {
  Variant mode;
  Variant format;
  const char* display;
  std::size_t formatReads;
};

class MeasuredValueFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MeasuredValueFormat, FollowsTheOperatingModeAndTheChosenFormat) {
  Prepared host;
  host.session.setValue("manu_mode", GetParam().mode);
  host.session.setValue("manu_format_display", GetParam().format);
  const auto lines = host.record("manu_meas_value_main");
  Ref<host::IVarType> type = host.variable("manu_meas_value_main")->Type();
  EXPECT_EQ(type->DisplayFormat(), GetParam().display);
  EXPECT_EQ(type->EditFormat(), "%G");
  EXPECT_EQ(having(lines, "FindVariable(IItemRef#").size(), 1 + GetParam().formatReads);
  EXPECT_EQ(having(lines, "\"manu_format_display\"/0) ->").size(), GetParam().formatReads);
}

INSTANTIATE_TEST_SUITE_P(
    Values, MeasuredValueFormat,
    ::testing::Values(FormatCase{Variant::i2(6), Variant::i2(0), ".3f", 1},
                      FormatCase{Variant::i2(6), Variant::i2(1), ".2f", 1},
                      FormatCase{Variant::i2(6), Variant::i2(2), ".1f", 1},
                      FormatCase{Variant::i2(6), Variant::i2(3), ".0f", 1},
                      FormatCase{Variant::i2(6), Variant::i2(7), ".3f", 1},
                      FormatCase{Variant::r8(6.0), Variant::ui1(3), ".0f", 1},
                      FormatCase{Variant::i2(6), Variant(), ".3f", 1},  // empty counts as 0
                      FormatCase{Variant::i2(6), Variant::null(), ".3f", 1},
                      FormatCase{Variant::i2(0), Variant::i2(2), ".2f", 0},
                      FormatCase{Variant::i2(5), Variant::i2(3), ".2f", 0},
                      FormatCase{Variant(), Variant::i2(2), ".2f", 0},
                      FormatCase{Variant::null(), Variant::i2(2), ".2f", 0},
                      FormatCase{Variant::string("6"), Variant::i2(2), ".2f", 0}));

TEST(MeasuredValueFormat, EachComputationInstallsAFreshDescriptor) {
  Prepared host;
  Ref<host::IVariable> value = host.variable("manu_meas_value_main");
  host.session.computeVariable("manu_meas_value_main");
  Ref<host::IVarType> first = value->Type();
  host.session.setValue("manu_mode", Variant::i2(6));
  host.session.setValue("manu_format_display", Variant::i2(2));
  host.session.computeVariable("manu_meas_value_main");
  EXPECT_NE(platform::identity(value->Type()), platform::identity(first));
  EXPECT_EQ(first->DisplayFormat(), ".2f");
  EXPECT_EQ(value->Type()->DisplayFormat(), ".1f");
}

struct CopyCase {
  const char* variable;
  const char* source;
  std::vector<std::int32_t> values;  // empty: the source's values in its order
  bool bits = false;
};

class CopiedDescriptions : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopiedDescriptions, AreTakenFromTheSourceEntryAtEveryCall) {
  const CopyCase& c = GetParam();
  Prepared host;
  Ref<host::IVarType> source = host.variable(c.source)->Type();
  const std::vector<std::int32_t> values = c.values.empty() ? enumValues(source) : c.values;

  auto descriptions = [&] {
    Ref<host::IVarType> type = host.variable(c.variable)->Type();
    std::vector<std::pair<std::int32_t, std::string>> out;
    if (c.bits)
      for (std::int32_t i = 0; i < type->BitEnumCount(); ++i)
        out.emplace_back(type->BitEnumAt(i)->Value(), type->BitEnumAt(i)->Description());
    else
      for (std::int32_t i = 0; i < type->EnumCount(); ++i)
        out.emplace_back(type->EnumAt(i)->Value(), type->EnumAt(i)->Description());
    return out;
  };
  auto expected = [&] {
    std::vector<std::pair<std::int32_t, std::string>> out;
    for (std::int32_t v : values) out.emplace_back(v, source->EnumValue(v)->Description());
    return out;
  };

  // The source is looked up once per entry, not once per call.
  const auto lines = host.record(c.variable);
  EXPECT_EQ(having(lines, std::string("\"") + c.source + "\"/0) -> IVariable").size(),
            values.size());
  EXPECT_EQ(descriptions(), expected());

  source->EnumValue(values.back())->SetDescription("changed|de|geändert");
  host.session.computeVariable(c.variable);
  EXPECT_EQ(descriptions().back().second, "changed|de|geändert");
  EXPECT_EQ(descriptions(), expected());
}

INSTANTIATE_TEST_SUITE_P(
    Variables, CopiedDescriptions,
    ::testing::Values(CopyCase{"write_protect", "write_protect_code", {0, 1, 250, 251, 252, 253}},
                      CopyCase{"private_label_distributor", "company_identification_code", {}},
                      CopyCase{"burst_mode_select", "burst_mode_control_code", {0, 1}},
                      CopyCase{"device_flags", "flag_assignment", {1, 2, 4}, true},
                      CopyCase{"meas_sensor_units", "units_code", {250}}),
    [](const auto& info) {
      std::string name = info.param.variable;
      std::erase(name, '_');
      return name;
    });

TEST(IndexVariables, ListTheElementNumbersOfTheirArrayInOrder) {
  Prepared host;
  Ref<host::IArrayElementList> elements =
      host.session.object<host::IArray>("variable_array_manu_mode", host::ItemKind::Array)
          ->Elements();
  std::vector<std::int16_t> expected;
  for (std::int32_t i = 0; i < elements->Count(); ++i)
    expected.push_back(static_cast<std::int16_t>(elements->Item(i)->Index()));
  ASSERT_GT(expected.size(), 1u);

  Ref<host::IIndexValueList> indices =
      host.variable("variable_array_index_manu_mode")->Type()->ValidIndices();
  std::vector<std::int16_t> listed;
  for (std::int32_t i = 0; i < indices->Count(); ++i) listed.push_back(indices->Item(i));
  EXPECT_EQ(listed, expected);
}

TEST(IndexVariables, AnArrayWithoutElementsGivesAnEmptyList) {
  Prepared host;
  host.session.object<host::IArray>("variable_array_2_sim", host::ItemKind::Array)
      ->SetElements(host::create<host::IArrayElementList>());
  host.session.clearAttributes("variable_array_index_2_sim", host::ItemKind::Variable);
  host.session.computeVariable("variable_array_index_2_sim");
  Ref<host::IVarType> type = host.variable("variable_array_index_2_sim")->Type();
  ASSERT_TRUE(type->ValidIndices());
  EXPECT_EQ(type->ValidIndices()->Count(), 0);
  EXPECT_EQ(type->IndexedArray()->ItemRef()->Name(), "variable_array_2_sim");
}

struct OrderCase {
  const char* name;
  std::int32_t largest;
  std::vector<std::int32_t> values;
};

class EntryOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(EntryOrder, KeepsTheListedOrderAndItsLargestValue) {
  Prepared host;
  Ref<host::IVarType> type = host.variable(GetParam().name)->Type();
  EXPECT_EQ(enumValues(type), GetParam().values);
  EXPECT_EQ(type->MaxEnumValue(), GetParam().largest);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, EntryOrder,
    ::testing::Values(
        OrderCase{"__TARN__RefreshOnConnect", 1, {1, 0}},
        OrderCase{"__TARN__InterfaceVersion", 252, {252, 0, 1}},
        OrderCase{"__TARN__StaticAvailTime", 3600, {0, 120, 300, 600, 1200, 1800, 3600}},
        OrderCase{"meas_value_units", 251, {246, 244, 247, 245, 97, 57, 200, 201, 251}},
        OrderCase{
            "meas_value_units_sv", 251, {32, 33, 39, 246, 244, 247, 245, 97, 57, 200, 201, 251}},
        OrderCase{"physical_signaling_code", 7, {0, 1, 2, 4, 5, 6, 7}}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::erase(name, '_');
      return name;
    });

// A transcription check over every catalogue: an enumeration's largest value is its largest
// entry over every branch of its procedure, wherever that entry stands. The device is computed
// empty and then with the values that open every conditional entry.
TEST(EntryOrder, LargestValueIsTheLargestEntry) {
  const std::vector<std::pair<const char*, Variant>> everyEntry = {
      {"manu_relay_number", Variant::i2(4)},
      {"manu_relay_select_relay", Variant::i2(2)},
      {"manu_cleaning_function_enabled", Variant::i2(1)},
      {"manu_relay_function", Variant::i2(3)},
      {"manu_s_version_enabled", Variant::i2(1)},
      {"manu_conc_tab_point_number", Variant::i2(10)},
      {"manu_output_select_type", Variant::i2(2)},
      {"manu_output_tab_pair_count", Variant::i2(10)},
  };
  // The two whose largest value lies above every entry they can have.
  const std::map<std::string_view, std::int32_t> aboveEveryEntry = {{"manu_output2_select_unit", 3},
                                                                    {"manu_relay_select_relay", 4}};

  Prepared host;
  std::map<std::string_view, std::set<std::int32_t>> seen;
  auto collect = [&] {
    for (const VariableSpec& spec : kVariables) {
      if (spec.kind != Kind::Enumerated && spec.kind != Kind::BitEnumerated) continue;
      host.session.computeVariable(spec.name);
      Ref<host::IVarType> type = host.variable(spec.name)->Type();
      if (spec.kind == Kind::Enumerated)
        for (std::int32_t value : enumValues(type)) seen[spec.name].insert(value);
      else
        for (std::int32_t i = 0; i < type->BitEnumCount(); ++i)
          seen[spec.name].insert(type->BitEnumAt(i)->Value());
    }
  };
  collect();
  for (const auto& [name, value] : everyEntry) host.session.setValue(name, value);
  collect();

  for (const VariableSpec& spec : kVariables) {
    if (spec.kind != Kind::Enumerated && spec.kind != Kind::BitEnumerated) continue;
    Ref<host::IVarType> type = host.variable(spec.name)->Type();
    const std::set<std::int32_t>& values = seen[spec.name];
    ASSERT_FALSE(values.empty()) << spec.name;
    const auto above = aboveEveryEntry.find(spec.name);
    const std::int32_t largest = above != aboveEveryEntry.end() ? above->second : *values.rbegin();
    if (above != aboveEveryEntry.end()) {
      EXPECT_LT(*values.rbegin(), largest) << spec.name;
    }
    if (spec.kind == Kind::Enumerated)
      EXPECT_EQ(type->MaxEnumValue(), largest) << spec.name;
    else
      EXPECT_EQ(type->MaxBitValue(), largest) << spec.name;
  }
}

TEST(ReservedVariables, KeepTheirExactTexts) {
  Prepared host;
  Ref<host::IVariable> refresh = host.variable("__TARN__RefreshOnConnect");
  EXPECT_EQ(refresh->Type()->EnumValue(0)->Description(), "No Refresh|de|keine Aktualisierung ");
  EXPECT_EQ(host.variable("__TARN__DynAvailTime")->Type()->EnumValue(0)->Description(),
            "No Refresh|de|keine Aktualisierung");

  const std::string help = refresh->Help();
  std::vector<std::string> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t end = help.find("\r\n", start);
    pieces.push_back(help.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_EQ(pieces[0], "Sets the behavior for the connect.");
  EXPECT_EQ(pieces[2],
            "If refresh is switched on, all data will be loaded from the device.|de|Legt das "
            "Verhalten während eines Verbindungsaufbaus fest.");
  EXPECT_EQ(pieces[4],
            "Wird die Aktualisierung eingeschaltet, werden alle benötigten Daten direkt vom "
            "Gerät neu geladen.");
}

}  // namespace
}  // namespace variables
