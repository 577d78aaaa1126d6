// Configurations saved from one simulated transmitter and downloaded to another, through the
// file form: nothing lost, nothing written out of order, refusals reported as they happened.

#include "configuration/download.h"

#include <gtest/gtest.h>

#include "app/config_file.h"
#include "app/configurations.h"
#include "configuration/compare.h"
#include "connection/value_input.h"
#include "tests/connection/fixture.h"

namespace {

using configuration::Configuration;
using connection_test::Rig;
using platform::Variant;

// What the device holds, uploaded and captured as a configuration (and through the file form).
Configuration saved(Rig& rig) {
  rig.identify();
  const connection::ReadReport upload = rig.connected.upload();
  Configuration captured = configuration::capture(
      rig.session, upload,
      configuration::headerFor(rig.session, rig.connected.identity(),
                               connection_test::driverIdentity(), "test", "in process"));
  return ddhost::parseConfiguration(ddhost::configurationText(captured), "saved");
}

configuration::DownloadReport download(Rig& rig, const Configuration& file,
                                       configuration::DownloadOptions options = {}) {
  rig.identify();
  rig.connected.upload();
  const configuration::DownloadPlan plan =
      configuration::planDownload(rig.connected, file, ddhost::shownWithUnit());
  return configuration::runDownload(rig.connected, plan, options);
}

std::vector<std::string> written(const configuration::DownloadReport& report) {
  std::vector<std::string> names;
  for (const auto& [name, value] : report.written) names.push_back(name);
  return names;
}

configuration::DownloadOptions withCode() {
  configuration::DownloadOptions options;
  options.accessCode = 2457;
  return options;
}

// The device the file comes from: another tag, damping, operating mode "spec." with its own
// display format, output 1 over another range, relay 1 a PID controller.
const simulator::Transmitter::Values kChanged = {
    {"tag", Variant::string("TURB-202")},           {"descriptor", Variant::string("OUTLET")},
    {"manu_damping_measure_value", Variant::i2(5)}, {"manu_mode", Variant::i2(6)},
    {"manu_format_display", Variant::i2(2)},        {"manu_relay_function", Variant::i2(3)},
    {"manu_relay_PID_Kp", Variant::r4(2.5f)},
};

TEST(ConfigurationDownload, SavedThenDownloadedToAnotherTransmitterLeavesNoDifference) {
  Rig source(kChanged);
  const Configuration file = saved(source);
  EXPECT_EQ(file.header->tag, "TURB-202");
  EXPECT_EQ(*file.find("manu_relay_PID_Kp"), Variant::r8(2.5));
  EXPECT_FALSE(file.unknown.empty());  // the parameters of other relay functions
  EXPECT_EQ(file.find("manu_alarm_enable_code"), nullptr);  // the access code is never kept

  Rig replacement;
  const configuration::DownloadReport report = download(replacement, file, withCode());
  EXPECT_TRUE(report.complete()) << report.notes.size();
  // The PID parameters were unknown on the replacement (its relay is a limit contact): they go
  // after the relay function that makes them valid, as the mode goes before the format. Once it
  // is a controller the replacement reports them; those it holds as the file has them, and the
  // units the special mode brought, are not written again.
  EXPECT_EQ(written(report),
            (std::vector<std::string>{"tag", "descriptor", "manu_mode", "manu_format_display",
                                      "manu_damping_measure_value", "manu_relay_function",
                                      "manu_relay_PID_Kp"}));
  EXPECT_EQ(
      report.heldAlready,
      (std::vector<std::string>{"manu_relay_PID_Tn", "manu_relay_PID_Tv", "manu_relay_PID_charac",
                                "manu_relay_PID_mode", "unit_manu_mode", "meas_value_units",
                                "manu_relay_PID_nominal_value"}));

  const std::vector<configuration::Difference> left = configuration::compare(
      replacement.host, file, saved(replacement), false, ddhost::shownWithUnit());
  for (const auto& d : left) ADD_FAILURE() << d.title << ": " << d.a.shown << " / " << d.b.shown;

  // Downloading again writes nothing.
  const configuration::DownloadReport again = download(replacement, file, withCode());
  EXPECT_TRUE(again.complete());
  EXPECT_TRUE(again.written.empty());
}

// A file saved in mode FNU and then edited to mode "spec." still holds the FNU units, which the
// device cannot keep under the new mode: they are what writing the mode made of them, not a
// setting left undone.
TEST(ConfigurationDownload, UnitsTheNewModeBringsAreNoFailure) {
  Rig source;
  Configuration file = saved(source);
  file.set(source.session, "manu_mode", Variant::i2(6));

  Rig replacement;
  const configuration::DownloadReport report = download(replacement, file, withCode());
  ASSERT_FALSE(report.differing.empty());
  for (const configuration::Mismatch& m : report.differing) {
    SCOPED_TRACE(m.variable);
    EXPECT_EQ(m.changedBy, std::optional<std::string>("manu_mode"));
  }
  EXPECT_TRUE(report.complete());
}

TEST(ConfigurationDownload, TheModeGoesBeforeTheValuesValidOnlyInIt) {
  // A hand-edited file that names the display format before the operating mode.
  Configuration file =
      ddhost::parseConfiguration(R"({"manu_format_display": 2, "manu_mode": 6})", "edited");

  // Written in the file's order, the format is refused: it is not valid in mode FNU.
  {
    Rig rig;
    rig.identify();
    EXPECT_THROW(rig.connected.write("manu_format_display", Variant::i2(2)),
                 connection::InputError);
  }

  Rig rig;
  rig.identify();
  rig.connected.upload();
  const configuration::DownloadPlan plan =
      configuration::planDownload(rig.connected, file, ddhost::shownWithUnit());
  ASSERT_EQ(plan.writes.size(), 2u);
  EXPECT_EQ(plan.writes[0].values[0].variable, "manu_mode");
  EXPECT_EQ(plan.writes[1].values[0].variable, "manu_format_display");
  EXPECT_TRUE(std::any_of(plan.writes[1].after.begin(), plan.writes[1].after.end(),
                          [](const configuration::Dependency& d) {
                            return d.on == "manu_mode" &&
                                   d.because == configuration::Because::Reads;
                          }));
  const configuration::DownloadReport report =
      configuration::runDownload(rig.connected, plan, withCode());
  EXPECT_TRUE(report.complete());
  EXPECT_EQ(written(report), (std::vector<std::string>{"manu_mode", "manu_format_display"}));
  EXPECT_EQ(rig.device.value("manu_format_display"), Variant::i2(2));
  // The mode change restarted the device, which locked itself; the download opened it again
  // and, having found it open, left it open.
  EXPECT_FALSE(rig.device.locked());
}

TEST(ConfigurationDownload, WithoutTheAccessCodeALockedDeviceStopsTheDownloadHonestly) {
  Configuration file =
      ddhost::parseConfiguration(R"({"manu_mode": 6, "manu_format_display": 2})", "edited");
  Rig rig;
  const configuration::DownloadReport report = download(rig, file);
  EXPECT_FALSE(report.complete());
  EXPECT_EQ(written(report), std::vector<std::string>{"manu_mode"});
  ASSERT_TRUE(report.refused);
  EXPECT_EQ(report.refused->variables, std::vector<std::string>{"manu_format_display"});
  EXPECT_NE(report.refused->why.find("16"), std::string::npos) << report.refused->why;
  EXPECT_FALSE(report.verified);
}

TEST(ConfigurationDownload, ARefusedWriteMidwayStopsWithWhatWasAndWasNotWritten) {
  Configuration file = ddhost::parseConfiguration(
      R"({"tag": "TURB-303", "manu_damping_measure_value": 7, "manu_temperature_offset": 0.5})",
      "edited");
  Rig rig;
  simulator::Faults faults;
  faults.responseCodes[145] = 7;  // in write-protect mode
  rig.device.setFaults(faults);
  const configuration::DownloadReport report = download(rig, file, withCode());

  EXPECT_FALSE(report.complete());
  EXPECT_EQ(written(report), std::vector<std::string>{"tag"});
  ASSERT_TRUE(report.refused);
  EXPECT_EQ(report.refused->variables, std::vector<std::string>{"manu_damping_measure_value"});
  EXPECT_NE(report.refused->why.find("7 "), std::string::npos) << report.refused->why;
  EXPECT_EQ(report.notAttempted, std::vector<std::string>{"manu_temperature_offset"});
  EXPECT_FALSE(report.verified);
  EXPECT_EQ(rig.device.value("tag"), Variant::string("TURB-303"));
  EXPECT_EQ(rig.device.value("manu_damping_measure_value"), Variant::i2(10));
}

TEST(ConfigurationDownload, ValuesTheFileCannotHoldAreRefusedBeforeAnythingIsWritten) {
  Configuration file = ddhost::parseConfiguration(
      R"({"tag": "TURB-404", "manu_damping_measure_value": 100000})", "edited");
  Rig rig;
  rig.identify();
  rig.connected.upload();
  rig.wire.commands.clear();
  EXPECT_THROW(configuration::planDownload(rig.connected, file, ddhost::shownWithUnit()),
               connection::InputError);
  EXPECT_EQ(rig.wire.writes(), 0u);
}

TEST(ConfigurationDownload, AFileOfAnotherDeviceIsRefused) {
  const connection::DriverIdentity driver = connection_test::driverIdentity();
  struct Case {
    const char* text;
    const char* says;  // nothing when the file fits
  };
  const Case cases[] = {
      {R"({"$configuration": {"manufacturer_id": 17, "device_type": 149, "device_revision": 2,
           "dd_revision": 4, "device_id": 1}})",
       nullptr},
      {R"({"$configuration": {"manufacturer_id": 17, "device_type": 150, "device_revision": 2,
           "dd_revision": 4, "device_id": 1}})",
       "device type 0x96"},
      {R"({"$configuration": {"manufacturer_id": 17, "device_type": 149, "device_revision": 3,
           "dd_revision": 4, "device_id": 1}})",
       "device revision 3"},
      {R"({"tag": "X"})", "no configuration header"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> mismatch =
        configuration::headerMismatch(ddhost::parseConfiguration(c.text, "case"), driver);
    if (!c.says) {
      EXPECT_FALSE(mismatch) << *mismatch;
      continue;
    }
    ASSERT_TRUE(mismatch) << c.text;
    EXPECT_NE(mismatch->find(c.says), std::string::npos) << *mismatch;
  }
}

}  // namespace
