// Writes through the description: the value read by the variable's type, the checks before
// anything is written, the write command, the refresh relations, and a device that refuses.

#include <gtest/gtest.h>

#include "connection/value_input.h"
#include "tests/connection/fixture.h"

namespace {

using connection_test::onTheWire;
using connection_test::Rig;
using platform::Variant;

bool contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

TEST(Write, EachKindOfValueReachesTheDeviceAndTheRefreshRelationsReadAgain) {
  struct Case {
    const char* variable;
    const char* text;
    Variant expected;
    int command;
    const char* refreshed;  // a variable the refresh relations read again, or ""
  };
  const Case cases[] = {
      {"manu_temperature_offset", "1.5", Variant::r4(1.5f), 145, "manu_temperature_process_entry"},
      {"manu_wipe_time", "60", Variant::i2(60), 145, ""},
      {"manu_wiper", "Aus", Variant::i2(0), 145, ""},  // a German description
      // Case and blanks ignored; the relay's parameters are read again as a temperature limit.
      {"manu_relay_function", " gw grd.c ", Variant::i2(2), 145, "manu_relay_temp_switch_on"},
      {"tag", "turb-9", Variant::string("TURB-9"), 18, ""},
      {"date", "2025-01-31", Variant::string("31/01/2025"), 18, ""},
      {"meas_damping_value", "2.5", Variant::r4(2.5f), 34, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    Rig rig;
    rig.identify();
    const connection::WriteReport report = rig.connected.write(c.variable, c.text);
    ASSERT_TRUE(report.sent.accepted) << report.sent.response();
    EXPECT_EQ(report.sent.responseText, "No specific error");
    EXPECT_EQ(onTheWire(rig.device.value(c.variable)), onTheWire(c.expected));
    EXPECT_EQ(onTheWire(rig.held(c.variable)), onTheWire(c.expected));
    EXPECT_EQ(rig.wire.writes(), 1u);
    EXPECT_EQ(rig.wire.count(c.command), 1u);
    if (*c.refreshed) {
      EXPECT_TRUE(contains(report.refreshed.stored, c.refreshed));
      EXPECT_EQ(onTheWire(rig.held(c.refreshed)), onTheWire(rig.device.value(c.refreshed)));
    } else {
      EXPECT_TRUE(report.refreshed.stored.empty());
    }
  }
}

TEST(Write, RefusalsSendNoWrite) {
  struct Case {
    const char* variable;
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"manu_wipe_time", "1000",
       "is above the largest value 999 of Clean.time (manu_wipe_time) (3 to 999)"},
      {"manu_temperature_offset", "-5.5", "is below the smallest value -5 of"},
      {"manu_wipe_time", "12.5", "is not a whole number"},
      {"response_preambles", "256", "is above the largest value 255 of"},
      {"response_preambles", "-1", "is below the smallest value 0 of"},
      // Writable in another operating mode: the mode that allows it is named.
      {"manu_format_display", "XXX.x",
       "Format (manu_format_display) can be written only when Oper.mode (manu_mode) is spec. "
       "(now FNU)"},
      {"manu_gas_bubble", "lots", "is not a number"},
      {"phys_actual_error_code", "3", "is read-only"},
      {"manu_relay_PID_Kp", "2", "is not valid with the current values"},
      {"manu_mode", "Foo", "is not an entry of Oper.mode (manu_mode); its entries: 0 \"FNU\""},
      {"manu_mode", "9", "is not a value of Oper.mode"},
      {"tag", "TÜRB", "holds a character that Tag (tag) cannot hold"},
      {"tag", "TOO-LONG-TAG", "is 12 characters long; Tag (tag) holds 8"},
      {"date", "2025-02-29", "is not a day of the calendar"},
      {"date", "1899-12-31", "is outside the years 1900 to 2155"},
      {"manu_meas_value_sv", "1", "no write command of the description carries it"},
      {"no_such_variable", "1", "no variable named 'no_such_variable'"},
  };
  Rig rig;
  rig.identify();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + " " + c.text);
    const bool known =
        static_cast<bool>(rig.session.findItem(c.variable, host::ItemKind::Variable));
    const Variant before = known ? rig.device.value(c.variable) : Variant();
    try {
      rig.connected.write(c.variable, c.text);
      ADD_FAILURE() << "written";
    } catch (const connection::InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(rig.wire.writes(), 0u);
    if (known) {
      EXPECT_EQ(rig.device.value(c.variable), before);
    }
  }
}

TEST(Write, ARefusedWriteStoresNothing) {
  Rig rig({{"write_protect", Variant::i2(1)}});
  rig.identify();
  rig.connected.read({"manu_wipe_time"});
  const connection::WriteReport report = rig.connected.write("manu_wipe_time", "60");
  EXPECT_FALSE(report.sent.accepted);
  EXPECT_EQ(report.sent.response(), "7 In write protect mode");
  EXPECT_EQ(rig.held("manu_wipe_time"), Variant::i2(15));
  EXPECT_EQ(rig.device.value("manu_wipe_time"), Variant::i2(15));
  EXPECT_TRUE(report.refreshed.stored.empty());
}

TEST(Write, AChangedModeRestartsTheDeviceAndTheReReadsWaitForIt) {
  Rig rig;
  rig.identify();
  // Told before the re-reads wait for the device, with how long they may.
  std::vector<std::string> told;
  rig.connected.setAfterWrite([&](const connection::WriteReport& written) {
    told.push_back(written.restart.value_or("") + ", " +
                   std::to_string(written.restartWaitSeconds) + " s, " +
                   std::to_string(written.refreshed.stored.size()) + " read again");
  });
  const connection::WriteReport report = rig.connected.write("manu_mode", "NTU");
  ASSERT_TRUE(report.sent.accepted);
  EXPECT_EQ(report.restart, "a change of the operating mode");
  EXPECT_EQ(told, std::vector<std::string>{"a change of the operating mode, 1 s, 0 read again"});
  EXPECT_EQ(report.locked, std::optional<bool>(true));
  // What the re-reads found is told against what the device held before the write.
  const auto before = std::find_if(report.before.begin(), report.before.end(),
                                   [](const auto& v) { return v.first == "meas_value_units"; });
  ASSERT_NE(before, report.before.end());
  EXPECT_EQ(before->second.toDouble(), 246);                // FNU
  EXPECT_EQ(rig.held("meas_value_units").toDouble(), 244);  // NTU

  // The same mode again changes nothing and restarts nothing.
  Rig same;
  same.identify();
  const connection::WriteReport again = same.connected.write("manu_mode", "FNU");
  EXPECT_FALSE(again.restart);
  EXPECT_FALSE(again.locked);
  EXPECT_EQ(rig.device.value("manu_mode"), Variant::i2(1));
  // The device stays silent while it restarts; the retries see it back.
  EXPECT_TRUE(contains(report.refreshed.stored, "manu_unit_display"));
  EXPECT_TRUE(contains(report.refreshed.stored, "manu_mode") ||
              rig.held("manu_mode") == Variant::i2(1));
  EXPECT_GT(rig.connected.link().framesSent(), rig.connected.requests());
}

TEST(ValueInput, WorksOfflineOnTheHostsOwnValues) {
  Rig rig;  // the default configuration, nothing connected
  EXPECT_EQ(connection::parseValue(rig.session, "manu_wiper", "Marche"), Variant::i2(1));
  EXPECT_EQ(connection::parseValue(rig.session, "manu_wiper", "2"), Variant::i2(2));
  EXPECT_EQ(connection::parseValue(rig.session, "date", "05/06/2024"),
            Variant::string("05/06/2024"));
  EXPECT_EQ(connection::parseValue(rig.session, "manu_gas_bubble", " 12.5 "), Variant::r4(12.5f));
  // Values held elsewhere are checked the same way.
  EXPECT_EQ(connection::checkedValue(rig.session, "manu_wipe_time", Variant::r8(60)),
            Variant::i2(60));
  EXPECT_EQ(connection::checkedValue(rig.session, "manu_gas_bubble", Variant::r8(0.1)),
            Variant::r4(0.1f));
  EXPECT_EQ(connection::checkedValue(rig.session, "date", Variant::string("2024-06-05")),
            Variant::string("05/06/2024"));
  EXPECT_THROW(connection::checkedValue(rig.session, "manu_wipe_time", Variant::i2(1000)),
               connection::InputError);
  EXPECT_THROW(connection::checkedValue(rig.session, "manu_mode", Variant::null()),
               connection::InputError);
  EXPECT_NO_THROW(connection::checkEditable(rig.session, "manu_wipe_time"));
  EXPECT_THROW(connection::checkEditable(rig.session, "manu_relay_PID_Kp"), connection::InputError);
  // The validity follows the values the host holds.
  rig.session.setValue("manu_relay_function", Variant::i2(3));
  EXPECT_NO_THROW(connection::checkEditable(rig.session, "manu_relay_PID_Kp"));
}

}  // namespace
