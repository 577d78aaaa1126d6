/*
 * Checks which driver variables are valid under which settings, and exactly how the driver
 * decides. For a variable with a condition, computeVarValidity writes SetValid(-1), then looks up
 * its operands, then writes SetValid(-1) or SetValid(0) and returns the same value. check compares
 * that recorded trace and the result for every row of a Shape, and helper functions build the
 * shared output and relay tables. Other tests cover variables with no condition, which must leave
 * the host's flag alone, a failing lookup, and attribute computation setting the same validity.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/automation_error.h"
#include "tests/variables_device/device_session.h"
#include "variables/catalogue.h"

namespace {

using device_test::DeviceSession;
using device_test::i2;
using device_test::kEmpty;
using device_test::kNull;
using device_test::Values;
using platform::Variant;

// One row of a truth table: the values set, then the validity and the exact sequence of lookups
// between the two validity writes.
struct Row {
  Values values;
  bool valid;
  // Lookups only; check adds the two SetValid entries around them.
  std::vector<std::string> reads;
};

// Variables that share one condition and therefore one truth table.
struct Shape {
  std::vector<std::string> variables;
  std::vector<Row> rows;
};

class Validity : public ::testing::Test {
 protected:
  // Every row for every variable of the shape, through ComputeVarValidity.
  void check(const Shape& shape) {
    for (const std::string& name : shape.variables)
      for (const Row& row : shape.rows) {
        SCOPED_TRACE(name + " row " + std::to_string(&row - shape.rows.data()));
        device.set(row.values);
        platform::VariantBool result{};
        const auto trace =
            device.trace([&] { result = device.session().computeVarValidity(name); });
        // For example, a valid row reading {t, c} expects SetValid(-1), t, c, SetValid(-1); the
        // opening write happens whatever the outcome.
        std::vector<std::string> expected{"SetValid(-1)"};
        expected.insert(expected.end(), row.reads.begin(), row.reads.end());
        expected.push_back(row.valid ? "SetValid(-1)" : "SetValid(0)");
        EXPECT_EQ(trace, expected);
        // The returned flag must match the final write, converted with toVariantBool.
        EXPECT_EQ(result, platform::toVariantBool(row.valid));
      }
  }

  DeviceSession device;
};

// Shapes made of one comparison with a constant, each decided once.
struct SingleTest {
  std::vector<std::string> variables;
  // The one variable looked up, exactly once, to decide validity.
  std::string operand;
  bool equal;  // = constant, else <> constant
  std::int16_t constant;
};

TEST_F(Validity, SingleComparisons) {
  const std::vector<SingleTest> tests{
      {{"manu_unit_display", "manu_format_display"}, "manu_mode", true, 6},
      {{"manu_input_switch_off_delay", "manu_input_switch_on_delay", "manu_input_off_limit",
        "manu_input_switch_off_dir"},
       "manu_input_control_switch",
       true,
       1},
      {{"manu_input_intusion_ampl"}, "manu_input_PID_control", true, 1},
      {{"manu_output_select_output"}, "manu_contact_number", true, 1},
      {{"manu_output2_select_unit"}, "manu_output_select_output", true, 1},
      {{"manu_output_lin_current_range"}, "manu_output_select_type", true, 0},
      {{"manu_output_sim_value"}, "manu_output_select_type", true, 1},
      {{"manu_output_tab_option", "manu_output_tab_pair_count", "manu_output_tab_pair_select",
        "manu_output_tab_val_current", "manu_output_tab_status"},
       "manu_output_select_type",
       true,
       2},
      {{"manu_relay_select_relay", "manu_relay_function", "manu_relay_enabled"},
       "manu_relay_number",
       false,
       0},
      {{"manu_conc_tab_actual", "manu_conc_tab_edit", "manu_conc_tab_option",
        "manu_conc_tab_point_number", "manu_conc_tab_point_select", "manu_conc_tab_meas_val",
        "manu_conc_tab_concentration", "manu_conc_tab_status", "manu_check_threshold_enabled",
        "manu_check_error_delay", "manu_check_threshold_low", "manu_check_threshold_high",
        "manu_check_monitoring_enabled", "manu_check_low_alarm_time_max",
        "manu_check_high_alarm_time_max", "manu_check_limit_value"},
       "manu_s_version_enabled",
       true,
       1},
  };
  for (const SingleTest& t : tests) {
    // A value that differs from the constant: 2 when the constant is 1, otherwise 1, e.g. 6 gives
    // 1.
    const std::int16_t other = t.constant == 1 ? 2 : 1;
    // Worked example for manu_relay_number (not equal to 0): i2(0) and empty are invalid, i2(2) is
    // valid, null is invalid, and the string "0" is valid because it never equals the constant.
    const std::vector<std::string> reads{t.operand};
    // Empty counts as 0; null and a string never compare as true.
    check({t.variables,
           {{{{t.operand, i2(t.constant)}}, t.equal, reads},
            {{{t.operand, Variant::r8(t.constant)}}, t.equal, reads},
            {{{t.operand, i2(other)}}, !t.equal, reads},
            {{{t.operand, kEmpty}}, t.equal == (t.constant == 0), reads},
            {{{t.operand, kNull}}, false, reads},
            {{{t.operand, Variant::string(std::to_string(t.constant))}}, !t.equal, reads}}});
  }
}

// Valid for modes 0, 3 and empty, invalid for 4, 6 and null; the mode is looked up four times
// whatever its value.
TEST_F(Validity, FixedMeasuringModeReadsTheModeOncePerComparison) {
  const std::vector<std::string> four(4, "manu_mode");
  check({{"manu_refl_adjust_mode"},
         {{{{"manu_mode", i2(0)}}, true, four},
          {{{"manu_mode", i2(3)}}, true, four},
          {{{"manu_mode", i2(4)}}, false, four},
          {{{"manu_mode", i2(6)}}, false, four},
          {{{"manu_mode", kEmpty}}, true, four},
          {{{"manu_mode", kNull}}, false, four}}});
}

// Output-1 rows: valid when the type matches and either the contact number is 2 or null (output
// selection not read), or it is 1 and output 0 or empty is selected. otherType is 2 for type 0 and
// 0 otherwise; a wrong or null type stops after reading the type.
Shape output1(std::vector<std::string> variables, std::int16_t type) {
  const std::string t = "manu_output_select_type", c = "manu_contact_number",
                    o = "manu_output_select_output";
  const std::int16_t otherType = type == 0 ? 2 : 0;
  return {std::move(variables),
          {{{{t, i2(type)}, {c, i2(2)}, {o, i2(1)}}, true, {t, c}},
           {{{t, i2(type)}, {c, kNull}, {o, i2(1)}}, true, {t, c}},
           {{{t, i2(type)}, {c, i2(1)}, {o, i2(0)}}, true, {t, c, o}},
           {{{t, i2(type)}, {c, i2(1)}, {o, kEmpty}}, true, {t, c, o}},
           {{{t, i2(type)}, {c, i2(1)}, {o, i2(1)}}, false, {t, c, o}},
           {{{t, i2(type)}, {c, i2(1)}, {o, kNull}}, false, {t, c, o}},
           {{{t, i2(otherType)}, {c, i2(2)}, {o, i2(0)}}, false, {t}},
           {{{t, kNull}, {c, i2(2)}, {o, i2(0)}}, false, {t}}}};
}

TEST_F(Validity, OutputOne) {
  check(output1({"manu_output_lin_low_meas", "manu_output_lin_high_meas"}, 0));
  check(output1({"manu_output_tab_val_meas"}, 2));
}

// Output-2 rows: valid only with the matching type, contact number 1, output 1 and unit `unit`. 1
// - unit is the other unit, e.g. 0 gives 1. Lookups stop at the first condition that fails, so
// contact number 2 skips both output and unit.
Shape output2(std::vector<std::string> variables, std::int16_t type, std::int16_t unit) {
  const std::string t = "manu_output_select_type", c = "manu_contact_number",
                    o = "manu_output_select_output", u = "manu_output2_select_unit";
  const std::int16_t otherType = type == 0 ? 2 : 0;
  return {std::move(variables),
          {{{{t, i2(type)}, {c, i2(1)}, {o, i2(1)}, {u, i2(unit)}}, true, {t, c, o, u}},
           {{{t, i2(type)}, {c, i2(1)}, {o, i2(1)}, {u, i2(1 - unit)}}, false, {t, c, o, u}},
           {{{t, i2(type)}, {c, i2(1)}, {o, i2(1)}, {u, kNull}}, false, {t, c, o, u}},
           {{{t, i2(type)}, {c, i2(1)}, {o, i2(0)}, {u, i2(unit)}}, false, {t, c, o}},
           {{{t, i2(type)}, {c, i2(2)}, {o, i2(1)}, {u, i2(unit)}}, false, {t, c}},
           {{{t, i2(otherType)}, {c, i2(1)}, {o, i2(1)}, {u, i2(unit)}}, false, {t}}}};
}

TEST_F(Validity, OutputTwo) {
  check(output2({"manu_output_lin_low_temp", "manu_output_lin_high_temp"}, 0, 0));
  check(output2({"manu_output_lin_low_c2_meas_val", "manu_output_lin_high_c2_meas_val"}, 0, 1));
  check(output2({"manu_output_tab_val_temp"}, 2, 0));
  check(output2({"manu_output_tab_val_c2_meas_val"}, 2, 1));
}

const std::string kNumber = "manu_relay_number", kFunction = "manu_relay_function";

// Rows shared by every relay shape: without relays nothing else is read.
std::vector<Row> noRelay(const Values& rest) {
  // Relay number 0, empty and null are each invalid after reading only the number, even though
  // `rest` holds values that would otherwise pass.
  std::vector<Row> rows;
  for (const Variant& number : {i2(0), kEmpty, kNull}) {
    Values values{{kNumber, number}};
    values.insert(values.end(), rest.begin(), rest.end());
    rows.push_back({values, false, {kNumber}});
  }
  return rows;
}

// Each group is valid with relay number 2 and function k. The failing function is 4, or 3 for
// group 4; a null function is invalid after the same two lookups.
TEST_F(Validity, RelayFunction) {
  const std::vector<std::pair<std::int16_t, std::vector<std::string>>> groups{
      {1, {"manu_relay_pv_switch_on", "manu_relay_pv_switch_off", "manu_relay_pv_alarm_threshold"}},
      {2,
       {"manu_relay_temp_switch_on", "manu_relay_temp_switch_off",
        "manu_relay_temp_alarm_threshold"}},
      {3,
       {"manu_relay_PID_nominal_value", "manu_relay_PID_Kp", "manu_relay_PID_Tn",
        "manu_relay_PID_Tv", "manu_relay_PID_charac", "manu_relay_PID_mode",
        "manu_relay_PID_basic_load"}},
      {4,
       {"manu_relay_timer_clean_time", "manu_relay_timer_pause_time",
        "manu_relay_timer_pause_time_min"}},
  };
  for (const auto& [k, variables] : groups) {
    Shape shape{variables, noRelay({{kFunction, i2(k)}})};
    shape.rows.push_back({{{kNumber, i2(2)}, {kFunction, i2(k)}}, true, {kNumber, kFunction}});
    shape.rows.push_back(
        {{{kNumber, i2(1)}, {kFunction, i2(k == 4 ? 3 : 4)}}, false, {kNumber, kFunction}});
    shape.rows.push_back({{{kNumber, i2(4)}, {kFunction, kNull}}, false, {kNumber, kFunction}});
    check(shape);
  }
}

// Functions 1 and 2 are valid, 3 and null are not, and the function is looked up twice in every
// row.
TEST_F(Validity, LimitContactReadsTheFunctionTwice) {
  Shape shape{{"manu_relay_switch_on_delay", "manu_relay_switch_off_delay", "manu_relay_min_max"},
              noRelay({{kFunction, i2(1)}})};
  const std::vector<std::string> reads{kNumber, kFunction, kFunction};
  shape.rows.push_back({{{kNumber, i2(1)}, {kFunction, i2(1)}}, true, reads});
  shape.rows.push_back({{{kNumber, i2(1)}, {kFunction, i2(2)}}, true, reads});
  shape.rows.push_back({{{kNumber, i2(1)}, {kFunction, i2(3)}}, false, reads});
  shape.rows.push_back({{{kNumber, i2(1)}, {kFunction, kNull}}, false, reads});
  check(shape);
}

// PID mode 0 enables the pulse-period variables, mode 1 the pulse-frequency one, and mode 2
// neither; with function 4 the mode is not read.
TEST_F(Validity, PidModeIsReadOnlyForThePidController) {
  const std::string mode = "manu_relay_PID_mode";
  for (const auto& [m, variables] : std::vector<std::pair<std::int16_t, std::vector<std::string>>>{
           {0, {"manu_relay_PID_pulse_period", "manu_relay_PID_switch_on_min"}},
           {1, {"manu_relay_PID_pulse_freq"}}}) {
    Shape shape{variables, noRelay({{kFunction, i2(3)}, {mode, i2(m)}})};
    shape.rows.push_back(
        {{{kNumber, i2(2)}, {kFunction, i2(3)}, {mode, i2(m)}}, true, {kNumber, kFunction, mode}});
    shape.rows.push_back(
        {{{kNumber, i2(2)}, {kFunction, i2(3)}, {mode, i2(2)}}, false, {kNumber, kFunction, mode}});
    shape.rows.push_back(
        {{{kNumber, i2(2)}, {kFunction, i2(4)}, {mode, i2(m)}}, false, {kNumber, kFunction}});
    check(shape);
  }
}

// Valid only with function 5 and relay 2 selected; the selection is still read when the function
// is 4 or null.
TEST_F(Validity, CleaningRelay) {
  const std::string select = "manu_relay_select_relay";
  const std::vector<std::string> reads{kNumber, kFunction, select};
  Shape shape{
      {"manu_relay_clean_start_pulse", "manu_relay_clean_start_time", "manu_relay_clean_time",
       "manu_relay_clean_after_time", "manu_relay_clean_cycles", "manu_relay_clean_time_pause",
       "manu_relay_clean_time_pause_min", "manu_relay_clean_economy"},
      noRelay({{kFunction, i2(5)}, {select, i2(2)}})};
  shape.rows.push_back({{{kNumber, i2(2)}, {kFunction, i2(5)}, {select, i2(2)}}, true, reads});
  shape.rows.push_back({{{kNumber, i2(2)}, {kFunction, i2(4)}, {select, i2(2)}}, false, reads});
  shape.rows.push_back({{{kNumber, i2(2)}, {kFunction, i2(5)}, {select, i2(1)}}, false, reads});
  shape.rows.push_back({{{kNumber, i2(2)}, {kFunction, kNull}, {select, i2(2)}}, false, reads});
  check(shape);
}

// Valid only with cleaning enabled 1 and one of the listed error codes. Codes 9, 151 and 0, empty,
// null and the string "152" are invalid. With cleaning 0, empty or null the code is not read.
TEST_F(Validity, CleaningTriggerReadsTheErrorCodeOnce) {
  const std::string enabled = "manu_cleaning_function_enabled",
                    code = "manu_alarm_error_code_select";
  Shape shape{{"manu_alarm_cleaning_trigger"}, {}};
  for (std::int16_t c : {8, 10, 30, 55, 57, 59, 61, 63, 64, 65, 66, 67, 68, 69, 70, 152})
    shape.rows.push_back({{{enabled, i2(1)}, {code, i2(c)}}, true, {enabled, code}});
  for (const Variant& c : {i2(9), i2(151), i2(0), kEmpty, kNull, Variant::string("152")})
    shape.rows.push_back({{{enabled, i2(1)}, {code, c}}, false, {enabled, code}});
  for (const Variant& e : {i2(0), kEmpty, kNull})
    shape.rows.push_back({{{enabled, e}, {code, i2(152)}}, false, {enabled}});
  check(shape);
}

TEST_F(Validity, LogingLocationIsSetValidOnceWithoutTest) {
  // Cleared first, so a true result shows the computation set it, with one write and no lookups.
  device.variable("__TARN__FDTLogingLocation")->SetValid(platform::kFalse);
  const auto trace = device.trace([&] {
    EXPECT_EQ(device.session().computeVarValidity("__TARN__FDTLogingLocation"), platform::kTrue);
  });
  EXPECT_EQ(trace, std::vector<std::string>{"SetValid(-1)"});
}

TEST_F(Validity, VariablesWithoutConditionKeepTheHostsFlag) {
  // The 77 variables with a condition; every other one must not touch validity.
  const std::set<std::string> conditional = [] {
    // Prefix matches from the catalogue plus explicit names, minus manu_output_select_type and
    // manu_relay_number, which match a prefix but have no condition here.
    std::set<std::string> names{"__TARN__FDTLogingLocation", "manu_refl_adjust_mode",
                                "manu_alarm_cleaning_trigger"};
    for (const char* prefix : {"manu_output", "manu_relay", "manu_conc_tab", "manu_check"})
      for (std::string_view name : variables::names())
        if (name.starts_with(prefix)) names.insert(std::string(name));
    for (const char* name :
         {"manu_unit_display", "manu_format_display", "manu_input_switch_off_delay",
          "manu_input_switch_on_delay", "manu_input_off_limit", "manu_input_switch_off_dir",
          "manu_input_intusion_ampl"})
      names.insert(name);
    names.erase("manu_output_select_type");
    names.erase("manu_relay_number");
    return names;
  }();
  // Fails if the catalogue gains or loses a matching name, so the exclusion set cannot drift
  // unnoticed.
  EXPECT_EQ(conditional.size(), 77u);
  for (std::string_view view : variables::names()) {
    const std::string name(view);
    if (conditional.contains(name)) continue;
    SCOPED_TRACE(name);
    auto obj = device.variable(name);
    // Both flags are tried, so the result must come from the held flag, with no recorded lookup or
    // validity write.
    for (platform::VariantBool held : {platform::kFalse, platform::kTrue}) {
      obj->SetValid(held);
      platform::VariantBool result{};
      const auto trace = device.trace([&] { result = device.session().computeVarValidity(name); });
      EXPECT_TRUE(trace.empty());
      EXPECT_EQ(result, held);
    }
  }
}

// A kernel that supplies no variable at all.
class EmptyKernel : public platform::Object<host::IKernel> {
 public:
  // Each finder returns an empty Ref, so every operand lookup finds nothing.
  host::Ref<host::IVariable> FindVariable(const host::Ref<host::IItemRef>&) override { return {}; }
  host::Ref<host::IArray> FindArray(const host::Ref<host::IItemRef>&) override { return {}; }
  host::Ref<host::ICollection> FindCollection(const host::Ref<host::IItemRef>&) override {
    return {};
  }
  host::Ref<host::IMethod> FindMethod(const host::Ref<host::IItemRef>&) override { return {}; }
  host::Ref<host::IItem> FindElement(const host::Ref<host::IArray>&, const Variant&) override {
    return {};
  }
  host::Ref<host::IItem> FindMember(const host::Ref<host::ICollection>&, const Variant&) override {
    return {};
  }
};

// computeValidity runs directly on EmptyKernel and the session's component model, so the first
// operand lookup fails and AutomationError is thrown. The variable, set invalid beforehand, ends
// valid because the opening SetValid(-1) comes before any lookup.
TEST_F(Validity, FailingLookupLeavesTheVariableValidAndFailsTheCall) {
  const host::Ref<host::IKernel> kernel = platform::make<EmptyKernel>();
  for (const char* name :
       {"manu_unit_display", "manu_output_tab_val_temp", "manu_alarm_cleaning_trigger"}) {
    SCOPED_TRACE(name);
    auto obj = device.variable(name);
    obj->SetValid(platform::kFalse);
    EXPECT_THROW(variables::computeValidity({kernel, device.session().componentModel()}, name, obj),
                 platform::AutomationError);
    EXPECT_EQ(obj->Valid(), platform::kTrue);
  }
}

// The clean-relay condition also sets Valid on the computed object: relay 2 selected gives true,
// and changing only the selection to 1 gives false.
TEST_F(Validity, AttributesSetTheSameValidity) {
  device.set({{"manu_relay_number", i2(2)},
              {"manu_relay_function", i2(5)},
              {"manu_relay_select_relay", i2(2)}});
  EXPECT_EQ(device.session().computeVariable("manu_relay_clean_time")->Valid(), platform::kTrue);
  device.set({{"manu_relay_select_relay", i2(1)}});
  EXPECT_EQ(device.session().computeVariable("manu_relay_clean_time")->Valid(), platform::kFalse);
}

}  // namespace
