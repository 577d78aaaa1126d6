// `ddhost run` and `ddhost trace ExecuteMethodBody` as their command lines are used: every method
// end to end from an answers file against the simulated transmitter, a few over HART-IP against
// `ddhost serve`; the builtin calls of a scripted run; and the unlock code, which nothing ddhost
// prints or writes may show.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "driver/dd_data_model.h"
#include "platform/unlock_code.h"
#include "refhost/session.h"
#include "tests/support/ddhost_run.h"
#include "tests/support/ddhost_serve.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using ddhost_test::has;
using ddhost_test::Result;

Result ddhost(const std::vector<std::string>& args) {
  return ddhost_test::ddhost(args, {"--module", ddhost_test::kModule});
}

// Files for one test, in a directory of its own (tests run in parallel).
class Scratch {
 public:
  Scratch() {
    dir_ = fs::path(testing::TempDir()) /
           ("ddhost_run_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Scratch() { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name)) << text;
    return path(name);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  fs::path dir_;
};

// Sets the unlock-code setting while it lives; the environment is restored after it.
class UnlockSetting {
 public:
  explicit UnlockSetting(const std::optional<std::string>& value) {
    if (const char* old = std::getenv(platform::kUnlockCodeSetting)) saved_ = old;
    set(value);
  }
  ~UnlockSetting() { set(saved_); }

 private:
  static void set(const std::optional<std::string>& value) {
    if (value)
      ::setenv(platform::kUnlockCodeSetting, value->c_str(), 1);
    else
      ::unsetenv(platform::kUnlockCodeSetting);
  }
  std::optional<std::string> saved_;
};

// One method run as a script makes it: the answers it gives and the configuration (host and
// simulated transmitter alike) in which the method has something to do.
struct ScriptedRun {
  const char* method;
  const char* answers;
  const char* values = "{}";
};

constexpr const char* kCode = R"(["2457"])";
constexpr const char* kAcknowledge = R"(["acknowledge"])";
constexpr const char* kOutputTables = R"({"manu_output_select_type": 2})";
constexpr const char* kSecondOutputTables =
    R"({"manu_output_select_type": 2, "manu_output_select_output": 1,
        "manu_output2_select_unit": 1})";

const ScriptedRun kEveryMethod[] = {
    {"loop_test", R"(["acknowledge", "4mA", "acknowledge", "Other", "12.5", "acknowledge",
                      "End", "acknowledge"])"},
    {"leave_fixed_current_mode", kAcknowledge},
    {"return_to_normal", kAcknowledge},
    {"meth_access_device", kCode},
    {"meth_protect_device", "[]"},
    // The device restarts after a change of the operating mode and locks itself: the method
    // ends through its abort method, which opens the device again with the code.
    {"meth_manu_mode_FNU", kCode},
    {"meth_manu_mode_NTU", kCode},
    {"meth_manu_mode_ppm", kCode},
    {"meth_manu_mode_mgl", kCode},
    {"meth_manu_mode_gl", kCode},
    {"meth_manu_mode_percent", kCode},
    {"meth_manu_mode_spec", kCode},
    {"meth_sensor_reset", kCode},
    {"meth_general_reset", kCode},
    {"meth_abort_reset", "[]"},
    {"reset_changed_flag", kAcknowledge},
    {"master_reset_method", kAcknowledge},
    {"send_manu_unit_display", "[]"},
    {"send_manu_format_display", "[]"},
    {"send_manu_temperature_process_entry", "[]"},
    {"send_manu_temperature_offset", "[]"},
    {"send_manu_output_select_output", "[]"},
    {"send_manu_output2_select_unit", "[]"},
    {"send_manu_output_select_type", "[]"},
    {"send_manu_output_tab_option", "[]", kOutputTables},
    {"send_manu_output_tab_pair_count", "[]", kOutputTables},
    {"send_manu_output_tab_pair_select", "[]", kOutputTables},
    {"send_manu_output_tab_option_c2_meas_val", "[]", kSecondOutputTables},
    {"send_manu_output_tab_pair_count_c2_meas_val", "[]", kSecondOutputTables},
    {"send_manu_output_tab_pair_select_c2_meas_val", "[]", kSecondOutputTables},
    {"send_manu_relay_select_relay", "[]"},
    {"send_manu_relay_function", "[]"},
    {"send_manu_relay_PID_mode", "[]", R"({"manu_relay_function": 3})"},
    {"send_manu_conc_tab_edit", "[]"},
    {"send_manu_conc_tab_option", "[]"},
    {"send_manu_conc_tab_point_number", "[]"},
    {"send_manu_conc_tab_point_select", "[]"},
    {"send_manu_input_control_switch", "[]"},
    {"send_manu_check_threshold_enabled", "[]"},
    {"send_manu_check_monitoring_enabled", "[]"},
    {"send_manu_alarm_delay_unit", "[]"},
    {"send_manu_alarm_error_code_select", "[]"},
    {"__TARN__ResetCCFMethod", "[]"},
};

void PrintTo(const ScriptedRun& run, std::ostream* os) {
  *os << run.method;
}

// Runs one method through `ddhost run` and checks that it ended normally with every answer used.
void runScripted(const ScriptedRun& run, const std::string& device) {
  const Scratch files;
  const Result result = ddhost({"run", run.method, "--device", device, "--answers",
                                files.write("answers.json", run.answers), "--values",
                                files.write("values.json", run.values), "--transcript",
                                files.path("run.json"), "--timeout", "0.5"});
  EXPECT_EQ(result.code, 0) << result.out << result.err;
  EXPECT_TRUE(has(result.out, "ended normally")) << result.out;
  const Json transcript = Json::parse(files.read("run.json"));
  EXPECT_EQ(transcript.at("ending"), "normal");
  std::size_t answered = 0;
  for (const Json& event : transcript.at("events")) answered += event.contains("answer");
  EXPECT_EQ(answered, Json::parse(run.answers).size()) << transcript.at("events").dump(1);
}

class EveryMethod : public testing::TestWithParam<ScriptedRun> {
 protected:
  void SetUp() override { ::unsetenv(platform::kUnlockCodeSetting); }
};

TEST_P(EveryMethod, RunsEndToEndFromAnAnswersFile) {
  runScripted(GetParam(), "sim");
}

INSTANTIATE_TEST_SUITE_P(, EveryMethod, testing::ValuesIn(kEveryMethod),
                         [](const auto& info) { return std::string(info.param.method); });

TEST(EveryMethodTable, NamesEveryMethodOfTheDriver) {
  refhost::Session session(platform::make<driver::DDDataModel>());
  session.prepare();
  std::set<std::string> driver, table;
  for (const host::Ref<host::IItem>& item : session.items(host::ItemKind::Method))
    driver.insert(item->ItemRef()->Name());
  for (const ScriptedRun& run : kEveryMethod) table.insert(run.method);
  EXPECT_EQ(table, driver);
}

// The value transfers of parameters the device's configuration has no use for (the output
// table's while the output is linear, the controller's while the relay is a limit contact):
// refused before anything is sent, saying why.
TEST(RunRefusals, AValueTransferWithNothingToSend) {
  for (const char* method :
       {"send_manu_output_tab_option", "send_manu_output_tab_pair_count",
        "send_manu_output_tab_pair_select", "send_manu_output_tab_option_c2_meas_val",
        "send_manu_output_tab_pair_count_c2_meas_val",
        "send_manu_output_tab_pair_select_c2_meas_val", "send_manu_relay_PID_mode"}) {
    SCOPED_TRACE(method);
    const Scratch files;
    const Result run =
        ddhost({"run", method, "--device", "sim", "--answers", files.write("answers.json", "[]")});
    EXPECT_EQ(run.code, 2) << run.out << run.err;
    for (const std::string& part :
         {std::string(method) + " sends ",
          std::string(", which has no value: it is not valid in the device's configuration (the "
                      "current values of "),
          std::string("; nothing was sent")})
      EXPECT_TRUE(has(run.err, part)) << part << "\n" << run.err;
    EXPECT_FALSE(has(run.out, "sent command")) << run.out;
  }
}

TEST(RunRefusals, AnswersLeftOverAreReported) {
  const Scratch files;
  const Result run = ddhost({"run", "loop_test", "--device", "sim", "--answers",
                             files.write("answers.json", R"(["acknowledge", "4mA", "acknowledge",
                                 "End", "acknowledge", "acknowledge", 4])")});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(has(run.err, "warning: 2 of the answers in " + files.path("answers.json") +
                               " were not used: \"acknowledge\", 4"))
      << run.err;
}

// Without a method, or with --list: the methods to start first, the helpers after them.
TEST(RunList, TheMethodsToStartFirst) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"run"}, std::vector<std::string>{"run", "--list"}}) {
    const Result run = ddhost(args);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::size_t helpers = run.out.find("Started by other methods or after an edit");
    ASSERT_NE(helpers, std::string::npos) << run.out;
    for (const char* started : {"  loop_test ", "  meth_access_device ", "  meth_manu_mode_NTU ",
                                "  __TARN__ResetCCFMethod "})
      EXPECT_LT(run.out.find(started), helpers) << started << "\n" << run.out;
    for (const char* helper :
         {"  leave_fixed_current_mode ", "  meth_abort_reset ", "  send_manu_unit_display ",
          " (sends Measured unit (manu_unit_display) after an edit)\n"})
      EXPECT_GT(run.out.find(helper), helpers) << helper << "\n" << run.out;
  }
  const Result noDevice = ddhost({"run", "loop_test"});
  EXPECT_EQ(noDevice.code, 2);
  EXPECT_TRUE(has(noDevice.err, "--device")) << noDevice.err;
}

// A few of them over HART-IP, against ddhost serve on loopback.
TEST(EveryMethodOverHartIp, RunsAgainstDdhostServe) {
  ::unsetenv(platform::kUnlockCodeSetting);
  const ddhost_test::Served served;
  ASSERT_GT(served.port(), 0) << "ddhost serve did not announce its port";
  const std::string url = "hart-ip://127.0.0.1:" + std::to_string(served.port());
  for (const ScriptedRun& run : kEveryMethod) {
    const std::string method = run.method;
    if (method != "loop_test" && method != "meth_access_device" && method != "meth_sensor_reset" &&
        method != "send_manu_temperature_offset")
      continue;
    SCOPED_TRACE(method);
    runScripted(run, url);
  }
}

// What an integrator sees of a scripted run: the builtin calls with the answers given, in the
// chosen language, against the device; a value entered by reference as it stands after the call.
TEST(TraceScriptedRun, TheBuiltinCallsOfTheRun) {
  struct Case {
    std::vector<std::string> args;  // after "trace ExecuteMethodBody"
    std::string answers;
    int code;
    std::vector<std::string> out;  // lines of the trace, in this order
    std::string err = {};
  };
  const Case cases[] = {
      {{"loop_test", "--device", "sim"},
       R"(["acknowledge", "Other", "12.5", "acknowledge", "End", "acknowledge"])",
       0,
       {R"(SelectFromList("Choose analog output level", [], "4mA;20mA;Other;End") -> 2)",
        R"(GetDevVarValue("Output", [], "meas_analog_value") -> 0)",
        "Send(40, IMethodCharArray#1) -> 0",
        R"(SelectFromList("Choose analog output level", [], "4mA;20mA;Other;End") -> 3)"}},
      {{"loop_test", "--lang", "de"},
       R"(["acknowledge", "Ende", "acknowledge"])",
       0,
       {R"(-> "Wert Analogausgang wählen")", R"(-> "4mA;20mA;Anderer Wert;Ende")"}},
      // The entered code, passed by reference, as the person typed it.
      {{"meth_access_device", "--device", "sim"},
       R"(["1234", "acknowledge"])",
       0,
       {R"(GetLocalVarValue("Please enter device access code!|de|Bitte Zugangscode eingeben!", [], 1234) -> 0)",
        R"(Acknowledge("Wrong access code!|de|Falscher Zugangscode!", []) -> 0)"}},
      {{"meth_access_device"},
       R"(["cancel"])",
       0,
       {R"(GetLocalVarValue("Please enter device access code!|de|Bitte Zugangscode eingeben!", [], 0) -> -2)"}},
      // The device stays silent after the reset: the waiting loop sees it until it answers.
      {{"meth_sensor_reset", "--device", "sim", "--retries", "0", "--timeout", "0.2"},
       kCode,
       0,
       {R"(AddAbortMethod("meth_abort_reset"))", "Send(0, IMethodCharArray#1) -> 0",
        "LastCommStatus -> -3", "LastCommStatus -> 0", "ProcessAbort"}},
      // An answer that does not fit ends the run; the trace shows it as the call's failure.
      {{"loop_test", "--device", "sim"},
       R"(["acknowledge", "7"])",
       1,
       {"failure: ",
        "answer 2 does not fit the prompt \"Choose analog output level\" of loop_test: "
        "\"7\" is none of the options (1 4mA, 2 20mA, 3 Other, 4 End)"}},
      {{"meth_access_device", "--device", "hart-ip://127.0.0.1:1"},
       kCode,
       1,
       {},
       "cannot connect to hart-ip://127.0.0.1:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.answers);
    const Scratch files;
    std::vector<std::string> args = {"trace", "ExecuteMethodBody"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--answers", files.write("answers.json", c.answers)});
    const Result run = ddhost(args);
    EXPECT_EQ(run.code, c.code) << run.err;
    std::size_t from = 0;
    for (const std::string& line : c.out) {
      const std::size_t at = run.out.find(line, from);
      EXPECT_NE(at, std::string::npos) << line << "\n" << run.out;
      if (at != std::string::npos) from = at + line.size();
    }
    EXPECT_TRUE(has(run.err, c.err)) << run.err;
  }
  const Result misplaced = ddhost({"trace", "ComputeVarAttrs", "tag", "--device", "sim"});
  EXPECT_EQ(misplaced.code, 2);
  EXPECT_TRUE(has(misplaced.err, "--device, --answers and --lang go with ExecuteMethodBody only"))
      << misplaced.err;
}

// The lock variable holds the unlock code while the device is open: every command that shows a
// value or writes one to a file or transcript shows "****" instead, and the code appears nowhere.
TEST(UnlockCode, NoCommandShowsOrWritesIt) {
  const std::string code = "61937";  // a setting of this installation, not the default
  const UnlockSetting setting(code);
  const Scratch files;
  const std::string answers = files.write("code.json", "[\"" + code + "\"]");
  struct Case {
    std::vector<std::string> args;
    std::string shown;      // where the code would stand
    std::string file = {};  // a file the command writes, checked as well
  };
  const Case cases[] = {
      {{"read", "manu_alarm_enable_code", "--device", "sim"},
       "Security locking (manu_alarm_enable_code) = ****\n"},
      {{"read", "manu_alarm_enable_code", "--device", "sim", "--json"},
       R"("manu_alarm_enable_code": "****")"},
      {{"upload", "--device", "sim", "--json"}, R"("manu_alarm_enable_code": "****")"},
      {{"menu", "hot_key", "--device", "sim"}, "Security locking = ****\n"},
      {{"dump", "--device", "sim"}, R"(manu_alarm_enable_code = "****")"},
      {{"dump", "--device", "sim", "--json"}, R"("manu_alarm_enable_code": "****")"},
      {{"write", "manu_alarm_enable_code", code, "--device", "sim"},
       "Security locking (manu_alarm_enable_code) = ****\n"},
      {{"run", "meth_access_device", "--device", "sim", "--answers", answers, "--transcript",
        files.path("run.json")},
       "  -> ****\n",
       "run.json"},
      {{"run", "meth_sensor_reset", "--device", "sim", "--answers", answers, "--transcript",
        files.path("reset.json")},
       "  -> ****\n",
       "reset.json"},
      {{"trace", "ExecuteMethodBody", "meth_access_device", "--device", "sim", "--answers",
        answers},
       R"(AssignInt("manu_alarm_enable_code", ****))"},
      {{"trace", "ExecuteMethodBody", "meth_access_device", "--device", "sim", "--answers", answers,
        "--json"},
       R"("****")"},
      {{"config", "save", "--device", "sim", "-o", files.path("saved.json")}, "", "saved.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Result run = ddhost(c.args);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(has(run.out, c.shown)) << c.shown << "\n" << run.out;
    EXPECT_FALSE(has(run.out, code)) << run.out;
    EXPECT_FALSE(has(run.err, code)) << run.err;
    if (!c.file.empty()) {
      const std::string written = files.read(c.file);
      EXPECT_FALSE(written.empty());
      EXPECT_FALSE(has(written, code)) << written;
    }
  }
}

}  // namespace
