// ddhost against a device: the simulated transmitter in process, and `ddhost serve` over
// HART-IP on loopback, started and stopped by the test.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "tools/commands.h"

extern char** environ;

namespace {

using Json = nlohmann::json;

const std::string kModule = TARN_DRIVER_MODULE;

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome ddhost(std::vector<std::string> args) {
  args.insert(args.begin(), "ddhost");
  args.insert(args.end(), {"--module", kModule, "--timeout", "1"});
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out, err;
  const int code = ddhost::runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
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
       {"uploaded 134 values from sim", "device id 304113", "in 94 transactions",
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
        "(manu_temperature_offset) = 1.5 degC",
        "read again (refresh relations):", "(manu_temperature_process_entry) = "},
       {}},
      {{"write", "manu_wipe_time", "1000", "--device", "sim"},
       2,
       {},
       {"\"1000\" is above the range of Clean.time (manu_wipe_time) (3 to 999)"}},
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
       {"Online  (root_menu)", "Clean.time = 15 s"},
       {"of 164 readable values stayed unknown"}},
  };
  const auto file = [](const std::string& name, const std::string& json) {
    const std::string path = testing::TempDir() + "connection_cli_" + name + ".json";
    std::ofstream(path) << json;
    return path;
  };
  const std::string protectedFile = file("protected", R"({"write_protect": 1})");
  const std::string otherType = file("other_type", R"({"device_type": 150})");
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
      if (arg == "%PROTECTED%") arg = protectedFile;
      if (arg == "%OTHER_TYPE%") arg = otherType;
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

// An output stream that refuses every byte.
class FullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Monitoring without end into output nobody receives stops at the first reading it cannot write.
TEST(DdhostOnline, MonitorStopsWhenItsOutputCannotBeWritten) {
  const std::vector<std::string> args = {"ddhost", "monitor",  "--device", "sim",     "--count",
                                         "0",      "--interval", "0",      "--module", kModule};
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  FullBuffer full;
  std::ostream out(&full);
  std::ostringstream err;
  EXPECT_EQ(ddhost::runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err), 1);
  EXPECT_TRUE(has(err.str(), "ddhost: cannot write the output")) << err.str();
}

// `ddhost serve` in its own process, on a free port of loopback; stopped with Ctrl-C.
class Served {
 public:
  Served() {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {TARN_DDHOST, "serve", "--port", "0", "--quiet", nullptr};
    if (posix_spawn(&pid_, TARN_DDHOST, &actions, nullptr, const_cast<char**>(argv), environ) != 0)
      pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    lines_ = fdopen(out[0], "r");
    char line[512] = {};
    if (pid_ == 0 || !fgets(line, sizeof line, lines_)) return;
    const std::string first(line);
    const std::size_t at = first.find("127.0.0.1:");
    if (at != std::string::npos) port_ = std::stoi(first.substr(at + 10));
  }
  ~Served() {
    if (pid_ > 0) {
      kill(pid_, SIGINT);
      int status = 0;
      for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) != pid_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (waitpid(pid_, &status, WNOHANG) == 0) kill(pid_, SIGKILL), waitpid(pid_, &status, 0);
    }
    if (lines_) fclose(lines_);
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = 0;
  FILE* lines_ = nullptr;
  int port_ = 0;
};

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
