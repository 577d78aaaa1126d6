// `ddhost config` against the simulated transmitter in process: the file, the verbs' output and
// their exit codes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/ddhost_run.h"
#include "tests/support/ddhost_serve.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using Outcome = ddhost_test::Result;
using ddhost_test::has;

Outcome ddhost(const std::vector<std::string>& args) {
  return ddhost_test::ddhost(args, {"--module", ddhost_test::kModule});
}

class ConfigCli : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ddhost-config-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name)) << text;
    return path(name);
  }
  Json read(const std::string& name) const {
    std::ifstream in(path(name));
    return Json::parse(in);
  }

 private:
  fs::path dir_;
};

TEST_F(ConfigCli, SaveWritesAHeaderedValuesFileThatDiffsEmptyAgainstItsDevice) {
  const Outcome save = ddhost({"config", "save", "--device", "sim", "-o", path("a.json")});
  ASSERT_EQ(save.code, 0) << save.err;
  EXPECT_TRUE(has(save.out,
                  "saved 121 values and 12 readings of Veltmark Quorvane ZTR2X3, tag \"TURB-101\""))
      << save.out;

  const Json file = read("a.json");
  const Json& header = file["$configuration"];
  EXPECT_EQ(file.begin().key(), "$configuration");
  EXPECT_EQ(header["manufacturer"], "Veltmark");
  EXPECT_EQ(header["model"], "Quorvane ZTR2X3");
  EXPECT_EQ(header["manufacturer_id"], 17);
  EXPECT_EQ(header["device_type"], 149);
  EXPECT_EQ(header["device_revision"], 2);
  EXPECT_EQ(header["dd_revision"], 4);
  EXPECT_EQ(header["tag"], "TURB-101");
  EXPECT_EQ(header["source"], "sim");
  EXPECT_TRUE(has(header["tool"].get<std::string>(), "ddhost"));
  EXPECT_EQ(header["unknown"].size(), 30u);
  EXPECT_TRUE(header["unknown"].contains("manu_relay_PID_Kp"));
  EXPECT_FALSE(file.contains("manu_relay_PID_Kp"));  // unknown, not invented
  EXPECT_FALSE(file.contains("manu_alarm_enable_code"));
  EXPECT_EQ(file["manu_mode"], 0);
  // The live readings stand apart from the settings; the operating mode is written by a person.
  const Json& readings = file["$readings"];
  for (const char* reading : {"manu_meas_value_main", "meas_analog_value", "meas_percent_range",
                              "device_status", "phys_actual_error_code"}) {
    EXPECT_TRUE(readings.contains(reading)) << reading;
    EXPECT_FALSE(file.contains(reading)) << reading;
  }
  EXPECT_FALSE(readings.contains("manu_mode"));

  // The file is a values file too.
  const Outcome menu = ddhost({"menu", "offline_root_menu", "--values", path("a.json")});
  EXPECT_EQ(menu.code, 0) << menu.err;
  EXPECT_EQ(menu.err, "");

  const Outcome same = ddhost({"config", "diff", path("a.json"), "--device", "sim"});
  EXPECT_EQ(same.code, 0) << same.out << same.err;
  EXPECT_TRUE(has(same.out, "no difference")) << same.out;
}

// A running device's readings move from one request to the next; its settings do not.
TEST_F(ConfigCli, ASaveDiffsEqualAgainstTheRunningDeviceAndAllComparesItsReadings) {
  ddhost_test::Served served;
  ASSERT_NE(served.port(), 0);
  const std::string url = "hart-ip://127.0.0.1:" + std::to_string(served.port());
  ASSERT_EQ(ddhost({"config", "save", "--device", url, "-o", path("a.json")}).code, 0);

  const Outcome same = ddhost({"config", "diff", path("a.json"), "--device", url});
  EXPECT_EQ(same.code, 0) << same.out << same.err;

  const Outcome all = ddhost({"config", "diff", path("a.json"), "--device", url, "--all"});
  EXPECT_EQ(all.code, 1) << all.out << all.err;
  EXPECT_TRUE(has(all.out, "Meas.value (manu_meas_value_main)")) << all.out;

  // A file of an earlier ddhost kept the readings among the values.
  Json old = read("a.json");
  const Json readings = old["$readings"];
  for (const auto& [name, value] : readings.items()) old[name] = value;
  old.erase("$readings");
  std::ofstream(path("old.json")) << old.dump(2);
  const Outcome earlier = ddhost({"config", "diff", path("old.json"), "--device", url});
  EXPECT_EQ(earlier.code, 0) << earlier.out << earlier.err;
  const Outcome plan = ddhost({"config", "download", path("old.json"), "--device", url, "--plan"});
  EXPECT_EQ(plan.code, 0) << plan.err;
  EXPECT_TRUE(has(plan.out, "download plan: 0 values in 0 writes")) << plan.out;
  EXPECT_TRUE(has(plan.out, "not written (a live reading, not a setting): ")) << plan.out;
}

TEST_F(ConfigCli, DiffShowsLabelsValuesAsSeenAndNamesWithExitOneWhenDifferent) {
  const std::string values = write("other.json", R"({"manu_mode": 1, "tag": "TURB-202"})");
  ASSERT_EQ(ddhost({"config", "save", "--device", "sim", "-o", path("a.json")}).code, 0);
  ASSERT_EQ(
      ddhost({"config", "save", "--device", "sim", "--values", values, "-o", path("b.json")}).code,
      0);

  const Outcome files = ddhost({"config", "diff", path("a.json"), path("b.json")});
  EXPECT_EQ(files.code, 1) << files.err;
  for (const char* part : {"Oper.mode (manu_mode)\n  - FNU\n  + NTU", "Tag (tag)\n  - \"TURB-101\"",
                           "--- ", "+++ ", "variables differ"})
    EXPECT_TRUE(has(files.out, part)) << part << "\n" << files.out;

  const Outcome device =
      ddhost({"config", "diff", path("a.json"), "--device", "sim", "--values", values});
  EXPECT_EQ(device.code, 1);
  EXPECT_TRUE(has(device.out, "+ NTU")) << device.out;

  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case trouble[] = {
      {{"config", "diff", path("a.json")}, "two files, or one file and --device"},
      {{"config", "diff", path("a.json"), path("missing.json")}, "cannot read"},
      {{"config", "diff", path("a.json"), "--device", "hart-ip://127.0.0.1:1", "--timeout", "0.2",
        "--retries", "0"},
       ""},
  };
  for (const Case& c : trouble) {
    const Outcome o = ddhost(c.args);
    EXPECT_EQ(o.code, 2) << c.args.back() << o.out << o.err;
    EXPECT_TRUE(has(o.err, c.says)) << o.err;
  }
}

TEST_F(ConfigCli, SetChecksLikeWriteUnderTheFilesOwnValues) {
  ASSERT_EQ(ddhost({"config", "save", "--device", "sim", "-o", path("a.json")}).code, 0);
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {{"manu_damping_measure_value", "7"}, 0, "Sign.damping (manu_damping_measure_value) = 7"},
      {{"manu_damping_measure_value", "100000"}, 2, "Sign.damping"},
      {{"manu_format_display", "XXX.x"},
       2,
       "Format (manu_format_display) can be written only when Oper.mode (manu_mode) is spec. (now "
       "FNU)"},
      {{"manu_mode", "spec."}, 0, "Oper.mode (manu_mode) = spec."},
      {{"manu_format_display", "XXX.x"}, 0, "Format (manu_format_display) = XXX.x"},
      {{"manu_meas_value_sv", "1"}, 2, "no write command"},
      {{"manu_alarm_enable_code", "0"}, 2, "never held in a configuration file"},
      {{"no_such_variable", "1"}, 2, "no variable named"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"config", "set", path("a.json")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = ddhost(args);
    EXPECT_EQ(o.code, c.code) << c.args[0] << " " << c.args[1] << ": " << o.out << o.err;
    EXPECT_TRUE(has(o.out + o.err, c.says)) << o.out << o.err;
  }
  const Json file = read("a.json");
  EXPECT_EQ(file["manu_damping_measure_value"], 7);
  EXPECT_EQ(file["manu_mode"], 6);
  EXPECT_EQ(file["manu_format_display"], 2);
  EXPECT_TRUE(file["$configuration"].contains("edited"));
}

TEST_F(ConfigCli, DownloadPlansConfirmsAndReports) {
  const std::string values =
      write("spec.json", R"({"manu_mode": 6, "manu_format_display": 2, "tag": "TURB-202"})");
  ASSERT_EQ(
      ddhost({"config", "save", "--device", "sim", "--values", values, "-o", path("b.json")}).code,
      0);

  const Outcome plan = ddhost({"config", "download", path("b.json"), "--device", "sim", "--plan"});
  EXPECT_EQ(plan.code, 0) << plan.err;
  const std::size_t mode = plan.out.find("Oper.mode (manu_mode): FNU -> spec.");
  const std::size_t format = plan.out.find("Format (manu_format_display): XX.xx -> XXX.x");
  EXPECT_LT(mode, format) << plan.out;
  EXPECT_NE(format, std::string::npos) << plan.out;
  EXPECT_TRUE(has(plan.out, "after: manu_mode (its procedures read it)")) << plan.out;
  EXPECT_FALSE(has(plan.out, "written:"));

  // Standard input is not a terminal here: nothing is written without --yes.
  const Outcome unconfirmed = ddhost({"config", "download", path("b.json"), "--device", "sim"});
  EXPECT_EQ(unconfirmed.code, 2);
  EXPECT_TRUE(has(unconfirmed.err, "--yes")) << unconfirmed.err;

  const Outcome done = ddhost(
      {"config", "download", path("b.json"), "--device", "sim", "--yes", "--reset-changed-flag"});
  EXPECT_EQ(done.code, 0) << done.out << done.err;
  for (const char* part :
       {"written: 3 values",
        "not written, the writes before them brought them: unit_manu_mode, PV unit "
        "(meas_value_units)",
        "read back: the device holds every setting",
        "configuration-changed flag: command 38 response 0", "reset\n", "download complete"})
    EXPECT_TRUE(has(done.out, part)) << part << "\n" << done.out;

  Json other = read("b.json");
  other["$configuration"]["device_type"] = 150;
  std::ofstream(path("other.json")) << other.dump(2);
  const Outcome refused =
      ddhost({"config", "download", path("other.json"), "--device", "sim", "--yes"});
  EXPECT_EQ(refused.code, 2);
  EXPECT_TRUE(has(refused.err, "device type 0x96")) << refused.err;
  EXPECT_TRUE(has(refused.err, "--force")) << refused.err;
}

}  // namespace
