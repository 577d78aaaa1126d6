// The order of a download's writes: the dependencies the description implies, recorded from the
// lookups of the driver's attribute and validity procedures, and the order they leave.

#include "configuration/write_order.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/connection/fixture.h"

namespace {

using configuration::Because;
using configuration::CycleError;
using configuration::Dependency;
using configuration::orderWrites;

bool has(const std::vector<Dependency>& list, const Dependency& d) {
  return std::find(list.begin(), list.end(), d) != list.end();
}

TEST(WriteOrder, DependenciesOfKnownConditions) {
  connection_test::Rig rig;  // the default device: FNU mode, relay 1 a limit contact
  struct Case {
    const char* variable;
    std::vector<Dependency> expected;  // among its dependencies
    std::vector<std::string> absent;   // variables it must not wait for
  };
  const Case cases[] = {
      {"manu_format_display", {{"manu_format_display", "manu_mode", Because::Reads}}, {}},
      {"manu_refl_adjust_mode", {{"manu_refl_adjust_mode", "manu_mode", Because::Reads}}, {}},
      {"manu_relay_PID_Kp",
       {{"manu_relay_PID_Kp", "manu_relay_number", Because::Reads},
        {"manu_relay_PID_Kp", "manu_relay_function", Because::Reads}},
       {"manu_mode"}},
      {"manu_input_switch_off_delay",
       {{"manu_input_switch_off_delay", "manu_input_control_switch", Because::Reads}},
       {}},
      {"manu_alarm_delay", {{"manu_alarm_delay", "manu_alarm_delay_unit", Because::Unit}}, {}},
      {"tag", {}, {"manu_mode"}},
  };
  for (const Case& c : cases) {
    const std::vector<Dependency> found = configuration::dependenciesOf(rig.session, c.variable);
    for (const Dependency& d : c.expected)
      EXPECT_TRUE(has(found, d)) << c.variable << " on " << d.on;
    for (const std::string& name : c.absent)
      for (const Dependency& d : found) EXPECT_NE(d.on, name) << c.variable;
  }
  // A relay function that is not PID stops the condition before it reads further: the lookups
  // follow the values, so the graph is recorded under the values the download will meet.
  const std::vector<Dependency> pidMode =
      configuration::dependenciesOf(rig.session, "manu_relay_PID_pulse_period");
  EXPECT_FALSE(std::any_of(pidMode.begin(), pidMode.end(),
                           [](const Dependency& d) { return d.on == "manu_relay_PID_mode"; }));
  rig.session.setValue("manu_relay_function", platform::Variant::i2(3));
  EXPECT_TRUE(has(configuration::dependenciesOf(rig.session, "manu_relay_PID_pulse_period"),
                  {"manu_relay_PID_pulse_period", "manu_relay_PID_mode", Because::Reads}));

  // Writing the operating mode makes the device change the display format.
  EXPECT_TRUE(has(configuration::refreshedAfter(rig.session, "manu_mode"),
                  {"manu_format_display", "manu_mode", Because::Refresh}));
}

TEST(WriteOrder, TopologicalWithTheGivenOrderAsTieBreak) {
  const std::vector<std::vector<std::string>> steps = {{"a"}, {"b", "b2"}, {"c"}, {"d"}};
  struct Case {
    std::vector<Dependency> required, preferred;
    std::vector<std::size_t> order;
  };
  const Case cases[] = {
      {{}, {}, {0, 1, 2, 3}},
      {{{"a", "c", Because::Reads}}, {}, {1, 2, 0, 3}},
      // A dependency on a value of the same step, or on one not written, orders nothing.
      {{{"b", "b2", Because::Sends}, {"a", "zz", Because::Reads}}, {}, {0, 1, 2, 3}},
      {{{"a", "d", Because::Reads}, {"d", "b2", Because::Unit}}, {}, {1, 2, 3, 0}},
      // A preferred dependency that would close a circle of required ones is dropped.
      {{{"a", "c", Because::Reads}},
       {{"c", "a", Because::Refresh}, {"d", "c", Because::Refresh}},
       {1, 2, 0, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(orderWrites(steps, c.required, c.preferred).order, c.order);
}

TEST(WriteOrder, ACircleIsReportedNotGuessed) {
  const std::vector<std::vector<std::string>> steps = {{"a"}, {"b"}, {"c"}};
  try {
    orderWrites(steps,
                {{"a", "b", Because::Reads}, {"b", "c", Because::Unit}, {"c", "a", Because::Reads}},
                {});
    FAIL() << "no circle found";
  } catch (const CycleError& e) {
    EXPECT_EQ(e.cycle().size(), 3u);
    const std::string text = e.what();
    for (const char* part : {"a after b", "b after c", "c after a", "nothing is written"})
      EXPECT_NE(text.find(part), std::string::npos) << text;
  }
}

}  // namespace
