// ddhost's command line on a serial line: `ddhost serve --pty` in a process of its own, the
// commands over `serial:` to one of its taps, a scan of a multi-drop line, and `listen` on
// another tap decoding what the line carries.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "tests/support/ddhost_process.h"
#include "tests/support/ddhost_run.h"

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;
using ddhost_test::DdhostProcess;
using ddhost_test::has;
using ddhost_test::kModule;
using ddhost_test::Result;
using ddhost_test::ServedLine;

// The sanitized simulator on a busy machine answers later than a line's RT1 allows.
const std::vector<std::string> kPatient = {"--module", kModule, "--timeout", "2"};

Result ddhost(const std::vector<std::string>& args) {
  return ddhost_test::ddhost(args, kPatient);
}

std::string file(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::path(testing::TempDir()) /
                    ("ddhost_serial_" + std::to_string(::getpid()) + "_" + name);
  std::ofstream(path) << text;
  return path.string();
}

TEST(SerialCli, CommandsOverTheLineAsOverHartIp) {
  ServedLine line({});
  ASSERT_EQ(line.paths().size(), 2u) << line.announcement();
  const std::string device = line.url(0);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> out;  // parts of stdout
    std::vector<std::string> err;  // parts of stderr
  };
  const Case cases[] = {
      {{"read", "tag", "device_id", "--device", device},
       {"Tag (tag) = \"TURB-101\"", "(device_id) = 304113"},
       {"ddhost: warning: " + line.paths()[0] + " keeps no parity"}},
      {{"upload", "--device", device},
       {"uploaded 134 values from " + device, "in 94 transactions"},
       {}},
      {{"write", "manu_temperature_offset", "1.5", "--device", device},
       {"element 25: response 0 No specific error", "(manu_temperature_offset) = 1.5 degC"},
       {}},
      {{"read", "manu_temperature_offset", "--device", device, "--secondary"},
       {"(manu_temperature_offset) = 1.5 degC"},
       {}},
      {{"run", "loop_test", "--device", device, "--answers",
        file("loop.json", R"(["acknowledge", "4mA", "acknowledge", "End", "acknowledge"])")},
       {"sent command 40 enter_exit_fixed_pv_current_mode: response 0",
        "abort methods run: leave_fixed_current_mode", "ended normally"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const Result result = ddhost(c.args);
    EXPECT_EQ(result.code, 0) << result.err;
    for (const std::string& part : c.out) EXPECT_TRUE(has(result.out, part)) << result.out;
    for (const std::string& part : c.err) EXPECT_TRUE(has(result.err, part)) << result.err;
  }
}

TEST(SerialCli, ScanFindsEachDeviceOfALoopAtItsAddressAndNothingElsewhere) {
  // The same loop on a serial line and behind one HART-IP server.
  ServedLine line({"--devices", "3"});
  ASSERT_FALSE(line.paths().empty()) << line.announcement();
  DdhostProcess gateway({"serve", "--port", "0", "--quiet", "--devices", "3", "--module", kModule});
  const std::string announced = gateway.readLine(60s).value_or("");
  std::smatch port;
  ASSERT_TRUE(std::regex_search(announced, port, std::regex(R"(127\.0\.0\.1:(\d+))"))) << announced;
  EXPECT_TRUE(has(announced, "3 simulated transmitters at polling addresses 1-3")) << announced;

  for (const std::string& device : {line.url(0), "hart-ip://127.0.0.1:" + port[1].str()}) {
    SCOPED_TRACE(device);
    const Result result = ddhost({"scan", "--device", device, "--addresses", "0-4", "--json"});
    EXPECT_EQ(result.code, 0) << result.err;
    const Json found = Json::parse(result.out).at("found");
    ASSERT_EQ(found.size(), 3u) << result.out;
    for (std::size_t i = 0; i < found.size(); ++i) {
      const Json& one = found[i];
      EXPECT_EQ(one.at("address"), i + 1);
      EXPECT_EQ(one.at("device_id"), 304113 + i);
      EXPECT_EQ(one.at("tag"), "LOOP-0" + std::to_string(i + 1));
      EXPECT_EQ(one.at("manufacturer"), "Veltmark");
      EXPECT_EQ(one.at("model"), "Quorvane ZTR2X3");
      EXPECT_EQ(one.at("universal_revision"), 5);
      EXPECT_EQ(one.at("device_revision"), 2);
    }
  }

  // Nothing answers where no device is: exit 1, and the table says so.
  const Result empty = ddhost({"scan", "--device", line.url(0), "--addresses", "5"});
  EXPECT_EQ(empty.code, 1) << empty.err;
  EXPECT_TRUE(has(empty.out, "0 devices at polling addresses 5")) << empty.out;
}

// What `listen` on the line's second tap printed while `ddhost read` ran on the first, one
// entry per frame: its headline and the lines under it.
struct Heard {
  std::string headline;
  std::vector<std::string> lines;
};

std::vector<Heard> frames(const std::string& output) {
  std::vector<Heard> heard;
  std::istringstream in(output);
  static const std::regex kClock(R"(^\d\d:\d\d:\d\d\.\d{3} )");
  for (std::string line; std::getline(in, line);) {
    if (std::regex_search(line, kClock))
      heard.push_back({line.substr(13), {}});
    else if (!heard.empty())
      heard.back().lines.push_back(line);
  }
  return heard;
}

bool anyLine(const Heard& heard, const std::string& part) {
  for (const std::string& line : heard.lines)
    if (has(line, part)) return true;
  return false;
}

TEST(SerialCli, ListenDecodesASessionFrameByFrame) {
  // The first reply goes out with a wrong check byte: the host asks again.
  ServedLine line({"--faults", file("corrupt.json", R"({"corrupt": 1})")});
  ASSERT_EQ(line.paths().size(), 2u) << line.announcement();
  DdhostProcess listen({"listen", "--device", line.url(1), "--count", "8", "--module", kModule});
  std::string ready;
  while (std::optional<std::string> next = listen.readLine(60s)) {
    ready = *next;
    if (has(ready, "Ctrl-C ends")) break;
  }
  ASSERT_TRUE(has(ready, "listening to " + line.paths()[1] + " at 1200 bit/s")) << ready;

  const Result read = ddhost({"read", "tag", "manu_temperature_offset", "--device", line.url(0)});
  ASSERT_EQ(read.code, 0) << read.err;
  EXPECT_EQ(listen.wait(30s), 0);
  const std::string output = listen.readAll(5s);
  const std::vector<Heard> heard = frames(output);
  ASSERT_EQ(heard.size(), 8u) << output;

  struct Expected {
    const char* headline;
    std::vector<std::string> lines;  // parts of lines under it, in any order
  };
  const Expected expected[] = {
      {"master request, primary master to polling address 0: command 0 read_unique_identifier, "
       "0 data bytes, 5 preambles, check byte good",
       {}},
      {"broken slave reply, polling address 0 to primary master: command 0 "
       "read_unique_identifier, 14 data bytes, 5 preambles: check byte",
       {}},
      {"master request, primary master to polling address 0: command 0", {}},
      {"slave reply, polling address 0 to primary master: command 0 read_unique_identifier, 14 "
       "data bytes, 5 preambles, check byte good",
       {"response 0 No specific error; device status: ", "constant 254",
        "manufacturer_id = 17 (Veltmark)", "device_type = 149 (Quorvane ZTR2X3)",
        "device_id = 304113"}},
      {"master request, primary master to device id 304113 (type 0x95): command 13 "
       "read_tag_descriptor_date, 0 data bytes",
       {}},
      {"slave reply, device id 304113 (type 0x95) to primary master: command 13 "
       "read_tag_descriptor_date, 23 data bytes",
       {"tag = \"TURB-101\""}},
      // An array member: the element the request carries picks the array.
      {"master request, primary master to device id 304113 (type 0x95): command 144 "
       "read_member_of_variable_array, 1 data bytes",
       {"variable_array_main_index [INFO, INDEX] = 25"}},
      {"slave reply, device id 304113 (type 0x95) to primary master: command 144 "
       "read_member_of_variable_array, 8 data bytes",
       {"unit_deg = 32 (degC)", "manu_temperature_offset = 0"}},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(heard[i].headline);
    EXPECT_TRUE(has(heard[i].headline, expected[i].headline)) << output;
    for (const std::string& part : expected[i].lines)
      EXPECT_TRUE(anyLine(heard[i], part)) << part << "\n" << output;
  }
}

TEST(SerialCli, LineOptionsRefusedBeforeAnythingStarts) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* err;
  };
  const Case cases[] = {
      {{"serve", "--pty", "--port", "5095"}, 2, "--port is for HART-IP"},
      {{"serve", "--taps", "3"}, 2, "--taps goes with --pty"},
      {{"serve", "--line-speed", "real"}, 2, "--line-speed goes with --pty"},
      {{"serve", "--pty", "--serial", "/dev/null"}, 2, "--serial and --pty exclude each other"},
      {{"serve", "--pty", "--line-speed", "slow"}, 2, "--line-speed"},
      {{"serve", "--serial", "/nonexistent/tty"}, 1, "/nonexistent/tty"},
      {{"read", "tag", "--device", "serial:/nonexistent/tty"},
       1,
       "cannot open serial:/nonexistent/tty"},
      {{"read", "tag", "--device", "serial:/dev/null", "--rts", "cts"}, 2, "--rts"},
      {{"listen", "--device", "hart-ip://127.0.0.1"}, 2, "listen hears a serial line"},
      {{"scan", "--device", "sim", "--addresses", "9-2"}, 2, "--addresses takes"},
      {{"scan", "--device", "sim", "--addresses", "0-64"}, 2, "within 0-63"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const Result result = ddhost_test::ddhost(c.args, {"--module", kModule});
    EXPECT_EQ(result.code, c.code) << result.err;
    EXPECT_TRUE(has(result.err, c.err)) << result.err;
  }
}

}  // namespace
