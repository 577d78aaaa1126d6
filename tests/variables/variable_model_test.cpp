#include <gtest/gtest.h>

#include <set>

#include "support.h"
#include "variables/catalogue.h"

namespace variables {
namespace {

using testing::from;
using testing::having;
using testing::Prepared;
using Lines = std::vector<std::string>;

TEST(VariableCatalogue, RegistersEveryNameOnceInOrderAndEveryEntryBelongsToAName) {
  Prepared host;
  const auto registered = host.session.items(host::ItemKind::Variable);
  ASSERT_EQ(registered.size(), 203u);
  ASSERT_EQ(names().size(), 203u);
  for (std::size_t i = 0; i < registered.size(); ++i)
    EXPECT_EQ(registered[i]->ItemRef()->Name(), names()[i]) << i;
  EXPECT_EQ(names().front(), "unique_device_type_code");
  EXPECT_EQ(names().back(), "__TARN__InterfaceVersion");

  const std::set<std::string_view> known(names().begin(), names().end());
  EXPECT_EQ(known.size(), 203u);
  std::set<std::string_view> described;
  for (const VariableSpec& spec : kVariables) {
    EXPECT_TRUE(known.count(spec.name)) << spec.name;
    EXPECT_TRUE(described.insert(spec.name).second) << "described twice: " << spec.name;
  }
  EXPECT_TRUE(host.session.prepareFailures().empty());
}

TEST(VariableCatalogue, NameDifferingInCaseLeavesTheObjectUntouched) {
  Prepared host;
  Ref<host::IVariable> obj = host.variable("manu_mode");
  host.session.recorder().clear();
  host.session.recorder().start();
  Ref<host::IVariable> returned = host.session.driver()->ComputeVarAttrs(
      host.session.kernel(), host.session.componentModel(), "Manu_mode", obj);
  host.session.recorder().stop();
  EXPECT_TRUE(host.session.recorder().lines().empty());
  EXPECT_EQ(platform::identity(returned), platform::identity(obj));
}

TEST(VariableProcedure, AppliesTheGroupsInOrder) {
  Prepared host;
  Lines calls = having(host.record("meas_analog_value"), "IVariable#1.");
  for (std::string& line : calls) line = line.substr(0, line.find_first_of("( "));
  Lines expected = {"IVariable#1.SetLabel"};
  for (int i = 0; i < 13 + 2; ++i) expected.push_back("IVariable#1.ClassFlags");
  for (const char* op : {"SetHelp", "SetConstantUnit", "SetType", "Type", "SetHandlingFlag",
                         "SetHandlingFlag", "SetHandlingFlag"})
    expected.push_back(std::string("IVariable#1.") + op);
  EXPECT_EQ(calls, expected);
}

TEST(VariableProcedure, ClearsAllClassFlagsAscendingBeforeSettingItsOwn) {
  Prepared host;
  Lines flags = having(host.record("xmtr_specific_status_0"), "IFlagSet#2.");
  Lines expected;
  for (int i = 0; i <= 12; ++i)
    expected.push_back("IFlagSet#2.SetFlag(" + std::to_string(i) + ", 0)");
  for (int i : {8, 10, 9}) expected.push_back("IFlagSet#2.SetFlag(" + std::to_string(i) + ", -1)");
  EXPECT_EQ(flags, expected);
}

struct TypeCase {
  const char* name;
  Lines expected;  // the type group, from the descriptor's first use to the handling
};

class TypeSequence : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeSequence, FollowsTheKindsCallSequence) {
  Prepared host;
  Lines type = from(host.record(GetParam().name), ".SetType(");
  if (type.empty()) type = from(host.record(GetParam().name), "IVariable#1.Type ->");
  Lines until;
  for (const std::string& line : type) {
    if (line.find("SetHandlingFlag") != std::string::npos) break;
    until.push_back(line);
  }
  EXPECT_EQ(until, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TypeSequence,
    ::testing::Values(
        // A FLOAT gets a fresh descriptor; its own format replaces "%G".
        TypeCase{"meas_analog_value",
                 {"IVariable#1.SetType(IVarType#3)", "IVariable#1.Type -> IVarType#3",
                  "IVarType#3.SetKind(0)", "IVarType#3.SetScalingFactor(i2 1)",
                  "IVarType#3.SetDisplayFormat(\"%G\")", "IVarType#3.SetEditFormat(\"%G\")",
                  "IVarType#3.SetNumericMode(0)", "IVarType#3.SetDisplayFormat(\".2f\")"}},
        TypeCase{
            "request_preambles",
            {"IVariable#1.Type -> IVarType#3", "IVarType#3.SetKind(3)", "IVarType#3.SetSize(1)",
             "IVarType#3.SetScalingFactor(i2 1)", "IVarType#3.SetDisplayFormat(\"%G\")",
             "IVarType#3.SetEditFormat(\"%G\")", "IVarType#3.SetNumericMode(0)",
             "IVarType#3.SetMinValue(0, i2 2)", "IVarType#3.SetMaxValue(0, i2 20)"}},
        // Above 32767 a bound is 32-bit; no lower bound; the edit format comes after the range.
        TypeCase{
            "final_assembly_number",
            {"IVariable#1.Type -> IVarType#3", "IVarType#3.SetKind(3)", "IVarType#3.SetSize(3)",
             "IVarType#3.SetScalingFactor(i2 1)", "IVarType#3.SetDisplayFormat(\"%G\")",
             "IVarType#3.SetEditFormat(\"%G\")", "IVarType#3.SetNumericMode(0)",
             "IVarType#3.SetMaxValue(0, i4 16777215)", "IVarType#3.SetEditFormat(\"8u\")"}},
        TypeCase{"__TARN__PatchRev",
                 {"IVariable#1.Type -> IVarType#3", "IVarType#3.SetKind(4)",
                  "IVarType#3.SetSize(1)", "IVarType#3.SetMaxEnumValue(0)",
                  "IEnumValue#4.SetValue(0)", "IEnumValue#4.SetDescription(\"P1\")",
                  "IEnumValue#4.SetHelp(\"\")", "IVarType#3.AddEnumValue(0, IEnumValue#4)"}},
        TypeCase{"variable_array_index_2_sim",
                 {"IVariable#1.Type -> IVarType#3", "IVarType#3.SetKind(6)",
                  "IVarType#3.SetSize(1)", "IItemRef#4.Init(\"variable_array_2_sim\", 8)",
                  "IKernel#5.FindArray(IItemRef#4 \"variable_array_2_sim\"/8) -> IArray#6",
                  "IVarType#3.SetIndexedArray(IArray#6)",
                  "IVarType#3.SetValidIndices(IIndexValueList#7)",
                  "IVarType#3.IndexedArray -> IArray#6", "IArray#6.Elements -> IArrayElementList#8",
                  "IArrayElementList#8.Count -> 1", "IVarType#3.ValidIndices -> IIndexValueList#7",
                  "IArrayElementList#8.Item(0) -> IArrayElement#9", "IArrayElement#9.Index -> 35",
                  "IIndexValueList#7.Add(35)"}},
        TypeCase{
            "__TARN__FDTLogingLocation",
            {"IVariable#1.Type -> IVarType#3", "IVarType#3.SetKind(7)", "IVarType#3.SetSize(32)"}},
        TypeCase{
            "tag",
            {"IVariable#1.Type -> IVarType#3", "IVarType#3.SetKind(8)", "IVarType#3.SetSize(8)"}},
        TypeCase{
            "date",
            {"IVariable#1.Type -> IVarType#3", "IVarType#3.SetKind(11)", "IVarType#3.SetSize(3)"}}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::erase(name, '_');
      return name;
    });

TEST(VariableProcedure, BitEntriesGetFreshStatusClassesAndOutputClasses) {
  Prepared host;
  Lines type = from(host.record("xmtr_specific_status_1"), "IVariable#1.Type ->");
  ASSERT_GE(type.size(), 21u);
  EXPECT_EQ(Lines(type.begin(), type.begin() + 21),
            (Lines{"IVariable#1.Type -> IVarType#3",
                   "IVarType#3.SetKind(5)",
                   "IVarType#3.SetSize(1)",
                   "IVarType#3.SetMaxBitValue(32)",
                   "IBitEnumValue#4.SetValue(8)",
                   "IBitEnumValue#4.SetDescription(\"Calibration aborted|de|Kalibrierung "
                   "abgebrochen\")",
                   "IBitEnumValue#4.SetHelp(\"\")",
                   "IBitEnumValue#4.SetActionMethod(Nothing)",
                   "IBitEnumValue#4.SetEntryFlags(Nothing)",
                   "IBitEnumValue#4.SetStatusClasses(IStatusClassSpec#5)",
                   "IStatusClassSpec#5.SetOutputClasses(IOutputClassList#6)",
                   "IStatusClassSpec#5.SetStatusClass(4, -1)",
                   "IStatusClassSpec#5.SetStatusClass(7, -1)",
                   "IStatusClassSpec#5.SetStatusClass(9, -1)",
                   "IOutputClass#7.SetOutputKind(3)",
                   "IOutputClass#7.SetFlag(0, 0)",
                   "IOutputClass#7.SetFlag(1, -1)",
                   "IOutputClassList#6.Add(IOutputClass#7)",
                   "IVarType#3.AddBitEnumValue(8, IBitEnumValue#4)",
                   "IBitEnumValue#8.SetValue(16)",
                   "IBitEnumValue#8.SetDescription(\"Current output 1 parameter limits "
                   "interchanged|de|Parametergrenzen Stromausgang 1 vertauscht\")"}));
  EXPECT_EQ(having(type, "AddBitEnumValue").size(), 3u);

  // An entry without status classes and output classes: status classes Nothing, nothing else.
  Lines flags = from(host.record("device_flags"), "IBitEnumValue#4.SetHelp");
  EXPECT_EQ(
      Lines(flags.begin(), flags.begin() + 5),
      (Lines{"IBitEnumValue#4.SetHelp(\"\")", "IBitEnumValue#4.SetActionMethod(Nothing)",
             "IBitEnumValue#4.SetEntryFlags(Nothing)", "IBitEnumValue#4.SetStatusClasses(Nothing)",
             "IVarType#3.AddBitEnumValue(1, IBitEnumValue#4)"}));
}

struct HandlingCase {
  const char* name;
  Lines expected;
};

class Handling : public ::testing::TestWithParam<HandlingCase> {};

TEST_P(Handling, ClearsWriteThenReadAndSetsItsOwn) {
  Prepared host;
  EXPECT_EQ(having(host.record(GetParam().name), "SetHandlingFlag"), GetParam().expected);
}

const Lines kWriteOnly = {"IVariable#1.SetHandlingFlag(0, 0)", "IVariable#1.SetHandlingFlag(1, 0)",
                          "IVariable#1.SetHandlingFlag(0, -1)"};
const Lines kReadOnly = {"IVariable#1.SetHandlingFlag(0, 0)", "IVariable#1.SetHandlingFlag(1, 0)",
                         "IVariable#1.SetHandlingFlag(1, -1)"};

INSTANTIATE_TEST_SUITE_P(
    Variables, Handling,
    ::testing::Values(
        HandlingCase{"polling_address", kWriteOnly}, HandlingCase{"response_preambles", kWriteOnly},
        HandlingCase{"burst_command_number", kWriteOnly},
        HandlingCase{"burst_mode_select", kWriteOnly}, HandlingCase{"device_status", kReadOnly},
        HandlingCase{"unit_FNU", kReadOnly},
        HandlingCase{"__TARN__FDTLogingLocation",
                     {"IVariable#1.SetHandlingFlag(0, 0)", "IVariable#1.SetHandlingFlag(1, 0)",
                      "IVariable#1.SetHandlingFlag(1, -1)", "IVariable#1.SetHandlingFlag(0, -1)"}},
        // Left to the host: no handling call at all.
        HandlingCase{"units_code", {}}, HandlingCase{"tag", {}},
        HandlingCase{"variable_array_main_index", {}}, HandlingCase{"unit_manu_mode", {}},
        HandlingCase{"meas_value_units", {}}, HandlingCase{"__TARN__RefreshOnConnect", {}}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::erase(name, '_');
      return name;
    });

}  // namespace
}  // namespace variables
