/*
 * Checks that the entries a driver variable offers change with other settings, while its largest
 * enum value stays fixed. Each case writes its inputs with DeviceSession::set, recomputes the
 * variable on a host object cleared by fresh, and compares the full ordered entry list and
 * MaxEnumValue. Values from earlier cases stay in the session, so every case sets each input it
 * depends on. Some tests also use reads to pin which variables are looked up and in what order.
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

// Description of the entry that follows the last numbered point, compared as a literal string.
const std::string kReady = "Ready|de|Fertig";

// "1" to "N" and N + 1 = "Ready".
Entries points(int n) {
  Entries out;
  // For example, points(3) is {1,"1"}, {2,"2"}, {3,"3"}, {4, kReady}; a case that offers nothing
  // is written {}, not points(0).
  for (int i = 1; i <= n; ++i) out.emplace_back(i, std::to_string(i));
  out.emplace_back(n + 1, kReady);
  return out;
}

struct Case {
  Values values;
  Entries entries;
};

class ConditionalEntries : public ::testing::Test {
 protected:
  // largest is checked on every case, so MaxEnumValue must not depend on which entries are
  // offered; the trace index is the case's position, found by pointer difference into the vector.
  void check(const std::string& name, std::int32_t largest, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(name + " case " + std::to_string(&c - cases.data()));
      device.set(c.values);
      auto obj = device.fresh(name);
      EXPECT_EQ(DeviceSession::entries(obj), c.entries);
      EXPECT_EQ(obj->Type()->MaxEnumValue(), largest);
    }
  }

  DeviceSession device;
};

// With output type 2, counts 1 to 10 give that many points plus Ready, and 0, 11 and null give
// nothing; an r8 count of 3 acts like i2(3). Type 1 or empty offers only Ready, at value 1.
TEST_F(ConditionalEntries, TablePointSelectionsGrowWithTheCount) {
  const std::string type = "manu_output_select_type", count = "manu_output_tab_pair_count";
  check("manu_output_tab_pair_select", 11,
        {{{{type, i2(2)}, {count, i2(0)}}, {}},
         {{{type, i2(2)}, {count, i2(1)}}, points(1)},
         {{{type, i2(2)}, {count, i2(4)}}, points(4)},
         {{{type, i2(2)}, {count, i2(10)}}, points(10)},
         {{{type, i2(2)}, {count, i2(11)}}, {}},
         {{{type, i2(2)}, {count, Variant::r8(3)}}, points(3)},
         {{{type, i2(2)}, {count, kNull}}, {}},
         {{{type, i2(1)}, {count, i2(4)}}, {{1, kReady}}},
         {{{type, kEmpty}, {count, i2(4)}}, {{1, kReady}}},
         // an undetermined test is not "not 2": the count decides
         {{{type, kNull}, {count, i2(2)}}, points(2)}});
  // The S version flag gates the same rule: 1 lets the point number decide, 0 offers only Ready.
  const std::string s = "manu_s_version_enabled", number = "manu_conc_tab_point_number";
  check("manu_conc_tab_point_select", 11,
        {{{{s, i2(1)}, {number, i2(0)}}, {}},
         {{{s, i2(1)}, {number, i2(1)}}, points(1)},
         {{{s, i2(1)}, {number, i2(10)}}, points(10)},
         {{{s, i2(1)}, {number, i2(11)}}, {}},
         {{{s, i2(0)}, {number, i2(4)}}, {{1, kReady}}}});
}

// In mode 6, entry 1 names the unit display (251, 57, 200, 201), and an unlisted unit such as 100
// drops it. In other modes it follows the mode: empty acts as 0 and null drops entry 1. Entries 0
// and 2 stay the same.
TEST_F(ConditionalEntries, OutputTwoNamesTheMeasuredUnit) {
  const std::string deg = "degC|fr|°C|de|°C|kt|.b.degC.e.", p = "P-Regler";
  const std::string mode = "manu_mode", unit = "manu_unit_display";
  check(
      "manu_output2_select_unit", 3,
      {{{{mode, i2(6)}, {unit, i2(251)}}, {{0, deg}, {1, "None|fr|Néant|de|Kein|kt|nasi"}, {2, p}}},
       {{{mode, i2(6)}, {unit, i2(57)}}, {{0, deg}, {1, "%|kt|%"}, {2, p}}},
       {{{mode, i2(6)}, {unit, i2(200)}}, {{0, deg}, {1, "kg/l"}, {2, p}}},
       {{{mode, i2(6)}, {unit, i2(201)}}, {{0, deg}, {1, "t/m3"}, {2, p}}},
       {{{mode, i2(6)}, {unit, i2(100)}}, {{0, deg}, {2, p}}},
       {{{mode, i2(0)}, {unit, i2(200)}}, {{0, deg}, {1, "FNU"}, {2, p}}},
       {{{mode, i2(4)}, {unit, i2(200)}}, {{0, deg}, {1, "g/l"}, {2, p}}},
       {{{mode, i2(5)}, {unit, i2(200)}}, {{0, deg}, {1, "%|kt|%"}, {2, p}}},
       {{{mode, kEmpty}, {unit, i2(200)}}, {{0, deg}, {1, "FNU"}, {2, p}}},
       {{{mode, kNull}, {unit, i2(200)}}, {{0, deg}, {2, p}}}});
  // Mode 3: the output selection is looked up first, then the mode twice.
  device.set({{mode, i2(3)}});
  EXPECT_EQ(device.reads("manu_output2_select_unit"),
            (std::vector<std::string>{"manu_output_select_output", mode, mode}));
}

// The table entry appears only when the S version flag is 1 or null; 0 and empty offer the two
// basic types.
TEST_F(ConditionalEntries, OutputTypesOfferTheTableOnlyInTheSVersion) {
  const Entries basic{{0, "Linear"}, {1, "Simul."}};
  Entries full = basic;
  full.emplace_back(2, "Table|de|Tabelle");
  const std::string s = "manu_s_version_enabled";
  check(
      "manu_output_select_type", 2,
      {{{{s, i2(0)}}, basic}, {{{s, kEmpty}}, basic}, {{{s, i2(1)}}, full}, {{{s, kNull}}, full}});
}

// Relay numbers 2 and 4 give two and four relays; 0, 1, 3 and null give one, yet the largest value
// stays 4.
TEST_F(ConditionalEntries, RelaySelectionFollowsTheRelayNumber) {
  const Entries one{{0, "Rel 1|de|Rel 1"}};
  const Entries two{{0, "Rel 1|de|Rel 1"}, {1, "Rel 2|de|Rel 2"}};
  const Entries four{
      {0, "Rel 1|de|Rel 1"}, {1, "Rel 2|de|Rel 2"}, {2, "Rel 3|de|Rel 3"}, {3, "Rel 4|de|Rel 4"}};
  const std::string n = "manu_relay_number";
  check("manu_relay_select_relay", 4,
        {{{{n, i2(0)}}, one},
         {{{n, i2(1)}}, one},
         {{{n, i2(2)}}, two},
         {{{n, i2(3)}}, one},
         {{{n, i2(4)}}, four},
         {{{n, kNull}}, one}});
}

// Clean (5) appears only with relay number 2, relay 2 selected and cleaning 1.
TEST_F(ConditionalEntries, CleaningFunctionOnlyForRelayTwoWithCleaning) {
  const Entries four{
      {1, "LC PV|de|GW PV"}, {2, "LC deg.C|de|GW Grd.C"}, {3, "PID|de|PID"}, {4, "Timer"}};
  Entries five = four;
  five.emplace_back(5, "Clean|de|Rein.");
  const std::string n = "manu_relay_number", sel = "manu_relay_select_relay",
                    clean = "manu_cleaning_function_enabled";
  check("manu_relay_function", 5,
        {{{{n, i2(2)}, {sel, i2(2)}, {clean, i2(1)}}, five},
         {{{n, i2(2)}, {sel, i2(1)}, {clean, i2(1)}}, four},
         {{{n, i2(2)}, {sel, i2(2)}, {clean, i2(0)}}, four},
         {{{n, i2(2)}, {sel, i2(2)}, {clean, kNull}}, four},
         {{{n, i2(0)}, {sel, i2(2)}, {clean, i2(1)}}, four}});
  // Without relays neither the selection nor the cleaning option is read.
  device.set({{n, i2(0)}});
  // The relay number is looked up twice and nothing else.
  EXPECT_EQ(device.reads("manu_relay_function"), (std::vector<std::string>{n, n}));
}

// Function 3 adds the two basic-load entries; function 1 and null keep only Off and On.
TEST_F(ConditionalEntries, RelayEnabledOffersBasicLoadForThePidController) {
  const Entries plain{{0, "Off|fr|Arrêt|de|Aus|kt|.b.Off.e."},
                      {1, "On|fr|Marche|de|Ein|kt|.b.On.e."}};
  Entries pid = plain;
  pid.emplace_back(2, "Basic");
  pid.emplace_back(3, "Basic + PID");
  const std::string f = "manu_relay_function";
  check("manu_relay_enabled", 3,
        {{{{f, i2(3)}}, pid}, {{{f, i2(1)}}, plain}, {{{f, kNull}}, plain}});
}

// The minimum is 4 when output selection is 0 or empty and 0 when it is 1 or null; the maximum is
// 22 in every row. Attributes are not cleared between rows.
TEST(SimValue, LowerBoundFollowsTheOutput) {
  DeviceSession device;
  const std::pair<Variant, Variant> rows[] = {
      {i2(0), i2(4)}, {kEmpty, i2(4)}, {i2(1), i2(0)}, {kNull, i2(0)}};
  for (const auto& [output, low] : rows) {
    SCOPED_TRACE(output.describe());
    device.set({{"manu_output_select_output", output}});
    auto type = device.session().computeVariable("manu_output_sim_value")->Type();
    EXPECT_EQ(type->MinValue(0).describe(), low.describe());
    EXPECT_EQ(type->MaxValue(0).describe(), i2(22).describe());
  }
}

}  // namespace
