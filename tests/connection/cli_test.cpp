// ddhost against a device: the simulated transmitter in process, and `ddhost serve` over
// HART-IP on loopback, started and stopped by the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/ddhost_run.h"
#include "tests/support/ddhost_serve.h"

namespace {

using Json = nlohmann::json;

using ddhost_test::Served;
using Outcome = ddhost_test::Result;
using ddhost_test::has;
using ddhost_test::kModule;

Outcome ddhost(const std::vector<std::string>& args) {
  return ddhost_test::ddhost(args, {"--module", kModule, "--timeout", "1"});
}

TEST(DdhostOnline, CommandsAgainstTheSimulatedTransmitter) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::vector<std::string> out;  // parts of stdout
    std::vector<std::string> err;  // parts of stderr
  };
  const Case cases[] = {
      {{"upload", "--plan"},
       0,
       {"Upload plan: 94 transactions", "Naive plan", "132 transactions", "The plan is minimal",
        "read_member_of_variable_array (144), element 64",
        "unit_manu_mode, manu_relay_pv_switch_on | unit_manu_mode, manu_relay_PID_nominal_value"},
       {}},
      {{"upload", "--device", "sim"},
       0,
       {"uploaded 134 values from sim, Veltmark Quorvane ZTR2X3 (manufacturer 0x11 (17), device "
        "type 0x95 (149), device revision 2, device id 304113), in 94 transactions",
        "manu_relay_PID_Kp: not valid in the device's configuration"},
       {}},
      {{"read", "tag", "manu_wipe_time", "--device", "sim"},
       0,
       {"Tag (tag) = \"TURB-101\"\n", "Clean.time (manu_wipe_time) = 15 s\n"},
       {}},
      {{"write", "manu_temperature_offset", "1.5", "--device", "sim"},
       0,
       {"write_member_of_variable_array (145) transaction 1, element 25: response 0 No specific "
        "error",
        "(manu_temperature_offset) = 1.5 degC", "changed with it:\n",
        "  Real temp. (manu_temperature_process_entry): 21.8 degC → 23.3 degC\n"},
       {}},
      {{"write", "manu_wipe_time", "1000", "--device", "sim"},
       2,
       {},
       {"\"1000\" is above the largest value 999 of Clean.time (manu_wipe_time) (3 to 999)"}},
      {{"write", "manu_wipe_time", "60", "--device", "sim", "--values", "%PROTECTED%"},
       1,
       {},
       {"the device refused the write of manu_wipe_time", "7 In write protect mode",
        "nothing was stored"}},
      {{"read", "no_such", "--device", "sim"},
       2,
       {},
       {"no variable named \"no_such\"; closest variables: "}},
      {{"write", "manu_wipe_tme", "5", "--device", "sim"},
       2,
       {},
       {"no variable named \"manu_wipe_tme\"; closest variables: manu_wipe_time"}},
      {{"read", "tag", "--device", "sim", "--address", "5"},
       1,
       {},
       {"no device identifies itself at polling address 5"}},
      {{"read", "tag", "--device", "sim", "--values", "%OTHER_TYPE%"},
       1,
       {},
       {"device type 0x96 (150) where the driver describes 0x95 (149)", "--force connects anyway"}},
      {{"read", "tag", "--device", "sim", "--values", "%OTHER_TYPE%", "--force"},
       0,
       {"Tag (tag) = \"TURB-101\""},
       {"warning: the device is not the one the driver describes"}},
      {{"read", "tag", "--device", "ftp://x"}, 2, {}, {"unknown kind of device address"}},
      {{"monitor", "--device", "sim", "--count", "2", "--interval", "0"},
       0,
       {"Meas.value ", " FNU | ", "AO1 ", " mA | ", "status: none\n"},
       {}},
      {{"menu", "--device", "sim"},
       0,
       {"Values: sim, Veltmark Quorvane ZTR2X3, tag \"TURB-101\"\n\nOnline  (root_menu)",
        "Clean.time = 15 s", "Meas.value = 12."},
       {"of 164 readable values stayed unknown"}},
      // Without names: what stayed unknown in one line, as menu says it.
      {{"read", "--device", "sim"},
       0,
       {"Meas.value (manu_meas_value_main) = 12."},
       {"ddhost: 30 of 164 readable values stayed unknown (--verbose lists them with the "
        "reasons)\n"}},
      {{"read", "--device", "sim", "--verbose"},
       0,
       {"Kp (manu_relay_PID_Kp) = (no value)"},
       {"ddhost: manu_relay_PID_Kp stayed unknown: not valid in the device's configuration"}},
      // A values file of the simulated device holds what a device can hold.
      {{"read", "manu_mode", "--device", "sim", "--values", "%MODE_TEXT%"},
       0,
       {"Oper.mode (manu_mode) = NTU"},
       {}},
      {{"read", "manu_mode", "--device", "sim", "--values", "%MODE_NINE%"},
       2,
       {},
       {"a device cannot hold",
        "\"9\" is not a value of Oper.mode (manu_mode); its entries: 0 "
        "\"FNU\", 1 \"NTU\"",
        "--force"}},
      {{"read", "manu_mode", "--device", "sim", "--values", "%MODE_NINE%", "--force"},
       0,
       {"Oper.mode (manu_mode) = 9 (no such entry)"},
       {"warning: \"9\" is not a value of Oper.mode (manu_mode)"}},
  };
  const auto file = [](const std::string& name, const std::string& json) {
    const std::string path = testing::TempDir() + "connection_cli_" + name + ".json";
    std::ofstream(path) << json;
    return path;
  };
  const std::string protectedFile = file("protected", R"({"write_protect": 1})");
  const std::string otherType = file("other_type", R"({"device_type": 150})");
  const std::string modeText = file("mode_text", R"({"manu_mode": "ntu"})");
  const std::string modeNine = file("mode_nine", R"({"manu_mode": 9})");
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
      if (arg == "%PROTECTED%") arg = protectedFile;
      if (arg == "%OTHER_TYPE%") arg = otherType;
      if (arg == "%MODE_TEXT%") arg = modeText;
      if (arg == "%MODE_NINE%") arg = modeNine;
    }
    SCOPED_TRACE(args.front() + " " + args.back());
    const Outcome run = ddhost(args);
    EXPECT_EQ(run.code, c.code) << run.out << run.err;
    for (const std::string& part : c.out)
      EXPECT_TRUE(has(run.out, part)) << part << "\n" << run.out;
    for (const std::string& part : c.err)
      EXPECT_TRUE(has(run.err, part)) << part << "\n" << run.err;
  }
  // Two readings, one line each.
  const Outcome monitor = ddhost({"monitor", "--device", "sim", "--count", "2", "--interval", "0"});
  EXPECT_EQ(std::count(monitor.out.begin(), monitor.out.end(), '\n'), 2);
  const Outcome json = ddhost({"read", "tag", "manu_mode", "--device", "sim", "--json"});
  EXPECT_EQ(Json::parse(json.out), Json({{"tag", "TURB-101"}, {"manu_mode", 0}}));
}

// Monitoring without end into output nobody receives stops at the first reading it cannot write.
TEST(DdhostOnline, MonitorStopsWhenItsOutputCannotBeWritten) {
  const Outcome run = ddhost_test::ddhostIntoFullOutput(
      {"monitor", "--device", "sim", "--count", "0", "--interval", "0", "--module", kModule});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(has(run.err, "ddhost: cannot write the output")) << run.err;
}

TEST(DdhostOnline, MenuReadAndWriteOverHartIpAgainstDdhostServe) {
  Served served;
  ASSERT_GT(served.port(), 0) << "ddhost serve did not announce its port";
  for (const char* scheme : {"hart-ip://", "hart-ip+udp://"}) {
    const std::string url = scheme + std::string("127.0.0.1:") + std::to_string(served.port());
    SCOPED_TRACE(url);
    const Outcome menu = ddhost({"menu", "--device", url});
    EXPECT_EQ(menu.code, 0) << menu.err;
    EXPECT_TRUE(has(menu.out, "Online  (root_menu)")) << menu.out;
    EXPECT_TRUE(has(menu.out, "Oper.mode = FNU [read-only]")) << menu.out;
  }
  const std::string url = "hart-ip://127.0.0.1:" + std::to_string(served.port());
  const Outcome write = ddhost({"write", "manu_wipe_time", "45", "--device", url});
  EXPECT_EQ(write.code, 0) << write.err;
  const Outcome read = ddhost({"read", "manu_wipe_time", "--device", url, "--json"});
  EXPECT_EQ(Json::parse(read.out), Json({{"manu_wipe_time", 45}}));
}

// A new operating mode restarts the device: said while it happens, then what a person sees of
// the change, then how to open the device it left locked.
TEST(DdhostOnline, ChangingTheOperatingModeSaysWhatHappensAndHowToGoOn) {
  Served served;
  ASSERT_GT(served.port(), 0) << "ddhost serve did not announce its port";
  const std::string url = "hart-ip://127.0.0.1:" + std::to_string(served.port());
  const Outcome mode = ddhost({"write", "manu_mode", "NTU", "--device", url});
  EXPECT_EQ(mode.code, 0) << mode.err;
  std::size_t at = 0;
  for (const std::string& part :
       {std::string("  Oper.mode (manu_mode) = NTU\n"),
        std::string("the device restarts after a change of the operating mode; waiting for it to "
                    "answer again (at most 4 s)\n"),
        std::string("changed with it:\n"), std::string("  PV unit (meas_value_units): FNU → NTU\n"),
        std::string(" values unchanged or not shown (--verbose lists them)\n"),
        "the device came back locked: it refuses writes (\"Access restricted\"); open it with its "
        "access code: ddhost run meth_access_device --device " +
            url + "\n"}) {
    const std::size_t found = mode.out.find(part, at);
    EXPECT_NE(found, std::string::npos) << part << "\n" << mode.out;
    if (found != std::string::npos) at = found;
  }
  for (const char* internal : {"unit_manu_mode", "unit_none", "variable_array_index"})
    EXPECT_FALSE(has(mode.out, internal)) << internal << "\n" << mode.out;

  const Outcome locked = ddhost({"write", "manu_damping_measure_value", "5", "--device", url});
  EXPECT_EQ(locked.code, 1);
  EXPECT_TRUE(has(locked.err, "response 16 Access restricted")) << locked.err;
  EXPECT_TRUE(has(locked.err,
                  "the device is locked; open it with its access code: ddhost run "
                  "meth_access_device --device " +
                      url))
      << locked.err;

  // The rest under --verbose: the description's internal values too.
  const Outcome verbose = ddhost({"--verbose", "write", "manu_mode", "ppm", "--device", "sim"});
  EXPECT_EQ(verbose.code, 0) << verbose.err;
  EXPECT_TRUE(has(verbose.out, "read again, unchanged or not shown:\n")) << verbose.out;
  EXPECT_TRUE(has(verbose.out, "  unit_manu_mode = 247\n")) << verbose.out;
}

TEST(DdhostOnline, NoServerIsAClearErrorNotAHang) {
  // A port of loopback that nothing listens on: the HART-IP server of a finished process.
  int port = 0;
  {
    Served served;
    port = served.port();
  }
  ASSERT_GT(port, 0);
  const Outcome run =
      ddhost({"read", "tag", "--device", "hart-ip://127.0.0.1:" + std::to_string(port)});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(has(run.err, "cannot connect to hart-ip://127.0.0.1:")) << run.err;
}

}  // namespace
