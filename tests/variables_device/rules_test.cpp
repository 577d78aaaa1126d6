/*
 * Checks the handling flags, display formats and post-edit actions the driver computes for
 * variables that depend on other settings. Each test sets inputs through DeviceSession, computes
 * the variable and compares the result with rows of a truth table. Inputs from earlier rows
 * persist in the session, so each row sets every input it relies on. Most tests then use reads to
 * pin which settings are looked up and where lookups stop once the outcome is decided.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/variables_device/device_session.h"

namespace {

using device_test::DeviceSession;
using device_test::Entries;
using device_test::i2;
using device_test::kEmpty;
using device_test::kNull;
using device_test::Values;
using platform::Variant;

class Rules : public ::testing::Test {
 protected:
  // True when the computed handling is read and write, false when read only.
  bool writable(const std::string& name) {
    // Flag 1 must be set for every variable checked here, and flag 0 gives the answer;
    // ResetIsWriteOnly shows flag 0 alone set for a write-only variable.
    auto obj = device.session().computeVariable(name);
    EXPECT_EQ(obj->HandlingFlag(1), platform::kTrue);
    return obj->HandlingFlag(0) == platform::kTrue;
  }

  DeviceSession device;
};

// Variables that share one display-format rule; each is run against every row of the format test.
const std::vector<std::string> kNumberFormatted{
    "manu_pv_process_entry",         "manu_pv_offset",
    "manu_output_lin_low_meas",      "manu_output_lin_low_c2_meas_val",
    "manu_output_lin_high_meas",     "manu_output_lin_high_c2_meas_val",
    "manu_output_tab_val_meas",      "manu_output_tab_val_c2_meas_val",
    "manu_relay_pv_switch_on",       "manu_relay_pv_switch_off",
    "manu_relay_pv_alarm_threshold", "manu_relay_PID_nominal_value",
    "manu_check_threshold_low",      "manu_check_threshold_high",
    "manu_check_limit_value"};

// In mode 6, format display 0 to 3 gives .3f, .2f, .1f and .0f, and any other value, empty or null
// gives .3f; an r8 mode of 6 counts as 6. Other modes, including empty and null, give .2f. The
// edit format is %G in every row.
TEST_F(Rules, NumberFormatFollowsTheFormatOnlyInModeSpecial) {
  struct Row {
    Variant mode, format;
    const char* display;
    std::vector<std::string> reads;
  };
  const std::vector<std::string> both{"manu_mode", "manu_format_display"}, mode{"manu_mode"};
  const Row rows[] = {
      {i2(6), i2(0), ".3f", both},  {i2(6), i2(1), ".2f", both},
      {i2(6), i2(2), ".1f", both},  {i2(6), i2(3), ".0f", both},
      {i2(6), i2(7), ".3f", both},  {i2(6), kEmpty, ".3f", both},
      {i2(6), kNull, ".3f", both},  {Variant::r8(6), i2(2), ".1f", both},
      {i2(2), i2(1), ".2f", mode},  {i2(0), i2(3), ".2f", mode},
      {kEmpty, i2(2), ".2f", mode}, {kNull, i2(2), ".2f", mode},
  };
  for (const std::string& name : kNumberFormatted)
    for (const Row& row : rows) {
      SCOPED_TRACE(name + " mode " + row.mode.describe() + " format " + row.format.describe());
      device.set({{"manu_mode", row.mode}, {"manu_format_display", row.format}});
      auto type = device.session().computeVariable(name)->Type();
      EXPECT_EQ(type->DisplayFormat(), row.display);
      EXPECT_EQ(type->EditFormat(), "%G");
    }
  // Mode 6 looks up the mode and then the format; mode 5 looks up only the mode.
  device.set({{"manu_mode", i2(6)}, {"manu_format_display", i2(2)}});
  EXPECT_EQ(device.reads("manu_pv_offset"), both);
  device.set({{"manu_mode", i2(5)}});
  EXPECT_EQ(device.reads("manu_pv_offset"), mode);
}

// In mode 2 the number-formatted variables would show .2f, but here the format display still picks
// from the same 0-to-3 mapping.
TEST_F(Rules, ConcentrationFormatIgnoresTheMode) {
  device.set({{"manu_mode", i2(2)}, {"manu_s_version_enabled", i2(0)}});
  const std::pair<Variant, const char*> rows[] = {{i2(0), ".3f"}, {i2(1), ".2f"}, {i2(2), ".1f"},
                                                  {i2(3), ".0f"}, {i2(9), ".3f"}, {kNull, ".3f"}};
  for (const auto& [format, display] : rows) {
    device.set({{"manu_format_display", format}});
    EXPECT_EQ(
        device.session().computeVariable("manu_conc_tab_concentration")->Type()->DisplayFormat(),
        display);
  }
  // The S version flag is looked up both before and after the format.
  EXPECT_EQ(device.reads("manu_conc_tab_concentration"),
            (std::vector<std::string>{"manu_s_version_enabled", "manu_format_display",
                                      "manu_s_version_enabled"}));
}

// The tab variables are writable only with S version 1, output type 2 and option 1. The S version
// and the type are read in every row; the option is read only when both of them pass.
TEST_F(Rules, TableHandling) {
  const std::string s = "manu_s_version_enabled", t = "manu_output_select_type",
                    o = "manu_output_tab_option";
  struct Row {
    Values values;
    bool writable;
    std::vector<std::string> reads;
  };
  const Row rows[] = {
      {{{s, i2(1)}, {t, i2(2)}, {o, i2(1)}}, true, {s, t, o}},
      {{{s, i2(1)}, {t, i2(2)}, {o, i2(0)}}, false, {s, t, o}},
      {{{s, i2(1)}, {t, i2(2)}, {o, kNull}}, false, {s, t, o}},
      {{{s, i2(1)}, {t, i2(0)}, {o, i2(1)}}, false, {s, t}},
      {{{s, i2(0)}, {t, i2(2)}, {o, i2(1)}}, false, {s, t}},
      {{{s, kNull}, {t, i2(2)}, {o, i2(1)}}, false, {s, t}},
      {{{s, kEmpty}, {t, kEmpty}, {o, i2(1)}}, false, {s, t}},
  };
  for (const char* name :
       {"manu_output_tab_pair_count", "manu_output_tab_val_meas", "manu_output_tab_val_temp",
        "manu_output_tab_val_c2_meas_val", "manu_output_tab_val_current"})
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(name) + " row " + std::to_string(&row - rows));
      device.set(row.values);
      EXPECT_EQ(writable(name), row.writable);
    }
  // After its validity (the output type), the current value reads only what handling needs.
  for (const Row& row : rows) {
    device.set(row.values);
    // For example, the first row expects the type, then the S version, the type and the option.
    std::vector<std::string> expected{t};
    expected.insert(expected.end(), row.reads.begin(), row.reads.end());
    EXPECT_EQ(device.reads("manu_output_tab_val_current"), expected);
  }
}

// Writable needs S version 1 and option 1, plus a fitting selection. With 4 points, selections 3
// and 4 are writable and 5 is not. A string "4" point number still works, a null selection does
// not, and an empty selection with one point is writable.
TEST_F(Rules, ConcentrationTableHandling) {
  const std::string s = "manu_s_version_enabled", o = "manu_conc_tab_option",
                    sel = "manu_conc_tab_point_select", num = "manu_conc_tab_point_number";
  struct Row {
    Values values;
    bool writable;
  };
  const Row rows[] = {
      {{{s, i2(1)}, {o, i2(1)}, {sel, i2(3)}, {num, i2(4)}}, true},
      {{{s, i2(1)}, {o, i2(1)}, {sel, i2(4)}, {num, i2(4)}}, true},
      {{{s, i2(1)}, {o, i2(1)}, {sel, i2(5)}, {num, i2(4)}}, false},  // "Ready" selected
      {{{s, i2(1)}, {o, i2(1)}, {sel, kEmpty}, {num, i2(1)}}, true},
      {{{s, i2(1)}, {o, i2(1)}, {sel, kNull}, {num, i2(4)}}, false},
      {{{s, i2(1)}, {o, i2(1)}, {sel, i2(2)}, {num, Variant::string("4")}}, true},
      {{{s, i2(1)}, {o, i2(0)}, {sel, i2(1)}, {num, i2(4)}}, false},
      {{{s, i2(0)}, {o, i2(1)}, {sel, i2(1)}, {num, i2(4)}}, false},
      {{{s, kNull}, {o, i2(1)}, {sel, i2(1)}, {num, i2(4)}}, false},
  };
  for (const char* name : {"manu_conc_tab_meas_val", "manu_conc_tab_concentration"})
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(name) + " row " + std::to_string(&row - rows));
      device.set(row.values);
      EXPECT_EQ(writable(name), row.writable);
    }
  // Validity reads the S version, then handling: the S version and, only when it holds, the rest.
  device.set({{s, i2(1)}, {o, i2(0)}});
  // Even with option 0, the selection and the point number are read, so handling reads every input
  // once the S version holds.
  EXPECT_EQ(device.reads("manu_conc_tab_meas_val"), (std::vector<std::string>{s, s, o, sel, num}));
  device.set({{s, i2(0)}});
  EXPECT_EQ(device.reads("manu_conc_tab_meas_val"), (std::vector<std::string>{s, s}));
}

// Unit and format display are writable only in mode 6. The sensor type is writable unless the S
// version flag is 1. The point number needs both the S version and the option set to 1.
TEST_F(Rules, ConditionalHandlingOfSingleSettings) {
  struct Row {
    const char* variable;
    Values values;
    bool writable;
  };
  const Row rows[] = {
      {"manu_unit_display", {{"manu_mode", i2(6)}}, true},
      {"manu_unit_display", {{"manu_mode", i2(5)}}, false},
      {"manu_format_display", {{"manu_mode", i2(6)}}, true},
      {"manu_format_display", {{"manu_mode", kNull}}, false},
      {"manu_sensor_type", {{"manu_s_version_enabled", i2(0)}}, true},
      {"manu_sensor_type", {{"manu_s_version_enabled", kEmpty}}, true},
      {"manu_sensor_type", {{"manu_s_version_enabled", i2(1)}}, false},
      {"manu_conc_tab_point_number",
       {{"manu_s_version_enabled", i2(1)}, {"manu_conc_tab_option", i2(1)}},
       true},
      {"manu_conc_tab_point_number",
       {{"manu_s_version_enabled", i2(1)}, {"manu_conc_tab_option", i2(0)}},
       false},
      {"manu_conc_tab_point_number",
       {{"manu_s_version_enabled", i2(0)}, {"manu_conc_tab_option", i2(1)}},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.variable) + " row " + std::to_string(&row - rows));
    device.set(row.values);
    EXPECT_EQ(writable(row.variable), row.writable);
  }
  // With S version 0, the flag is read twice and nothing else.
  device.set({{"manu_s_version_enabled", i2(0)}});
  EXPECT_EQ(device.reads("manu_conc_tab_point_number"),
            (std::vector<std::string>{"manu_s_version_enabled", "manu_s_version_enabled"}));
}

// Flag 0 is set and flag 1 cleared, the reverse of a read-only variable.
TEST_F(Rules, ResetIsWriteOnly) {
  auto obj = device.session().computeVariable("manu_reset_device");
  EXPECT_EQ(obj->HandlingFlag(0), platform::kTrue);
  EXPECT_EQ(obj->HandlingFlag(1), platform::kFalse);
}

// Each table setting has exactly one post-edit action naming a send method. The _c2_meas_val
// variant is used only when output 1 is selected and the output-2 unit is 1; the plain one is used
// otherwise, including for a null unit or empty output. Kind, First and Second are the same in
// every row.
TEST_F(Rules, TablePostEditChoosesTheMeasurementMethodForOutputTwo) {
  const std::string o = "manu_output_select_output", u = "manu_output2_select_unit";
  struct Row {
    Variant output, unit;
    bool measurement;
  };
  const Row rows[] = {{i2(1), i2(1), true},  {i2(1), i2(0), false},  {i2(1), kNull, false},
                      {i2(0), i2(1), false}, {kEmpty, i2(1), false}, {kNull, i2(1), false}};
  for (const char* base : {"send_manu_output_tab_option", "send_manu_output_tab_pair_count",
                           "send_manu_output_tab_pair_select"}) {
    // Drops the five-character send_ prefix, e.g. send_manu_output_tab_option gives
    // manu_output_tab_option.
    const std::string name = std::string(base).substr(5);
    for (const Row& row : rows) {
      SCOPED_TRACE(name + " " + row.output.describe() + " " + row.unit.describe());
      device.set({{o, row.output}, {u, row.unit}});
      auto actions = device.session().computeVariable(name)->PostEditActions();
      ASSERT_EQ(actions->Count(), 1);
      EXPECT_EQ(actions->Item(0)->Name(),
                row.measurement ? std::string(base) + "_c2_meas_val" : std::string(base));
      EXPECT_EQ(actions->Item(0)->Kind(), 4);
      EXPECT_EQ(actions->First(0), 1);
      EXPECT_EQ(actions->Second(0), 0);
    }
  }
  // The unit is read only for output 2.
  device.set({{o, i2(0)}, {"manu_output_select_type", i2(2)}});
  // The output type is looked up first, by the validity check, then the output selection.
  EXPECT_EQ(device.reads("manu_output_tab_option"),
            (std::vector<std::string>{"manu_output_select_type", o}));
}

}  // namespace
