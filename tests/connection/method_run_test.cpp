// Method runs as ddhost makes them: the driver's bodies with the reference host's builtins,
// answered from an answers list and sending to the simulated transmitter (in process, and over
// HART-IP on loopback). Each case names the answers and the device's faults, and checks the
// commands on the wire, the dialogue, the abort methods that ran, the device's values and how
// the run ended.

#include "app/method_run.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/answers_dialog.h"
#include "app/errors.h"
#include "tests/connection/fixture.h"
#include "transport/hart_ip_client.h"
#include "transport/hart_ip_server.h"

namespace {

using connection_test::Rig;
using ddhost::Json;
using platform::Variant;

constexpr std::int32_t kCode = 2457;

// Everything one run left behind.
struct Ran {
  ddhost::RunEnding ending;
  Json events;
  std::vector<std::string> abortMethods;
  std::size_t answersLeft = 0;

  // The events of one kind, as "method: what" lines.
  std::vector<std::string> dialogue() const {
    std::vector<std::string> out;
    for (const Json& e : events) {
      const std::string kind = e.at("event");
      if (kind == "acknowledge" || kind == "choice" || kind == "value" || kind == "wait")
        out.push_back(e.contains("text") ? e.at("text").get<std::string>()
                                         : e.at("prompt").get<std::string>());
      else if (kind == "response_status")
        out.push_back(e.at("text").get<std::string>());
    }
    return out;
  }
};

Ran runWith(refhost::Session& session, connection::ConnectedDevice* device,
            const std::string& method, const std::string& answers,
            const std::string& language = "en") {
  ddhost::AnswersDialog dialog(ddhost::parseAnswers(answers, "answers"), "answers");
  ddhost::RunLog log(nullptr, false);
  ddhost::RunHost host(session, device, dialog, log, language, kCode);
  Ran ran;
  ran.ending = ddhost::runMethod(session, method, host);
  ran.events = log.events();
  ran.abortMethods = host.abortMethods();
  ran.answersLeft = dialog.left();
  return ran;
}

connection::ConnectOptions noRetries() {
  connection::ConnectOptions options = Rig::fast();
  options.retry.retries = 0;
  return options;
}

// A rig whose host holds the default configuration and knows the device's address.
std::unique_ptr<Rig> rig(connection::ConnectOptions options = Rig::fast()) {
  auto made = std::make_unique<Rig>(simulator::Transmitter::Values{}, options);
  made->connected.identify(connection_test::driverIdentity());
  made->wire.commands.clear();
  return made;
}

struct Case {
  const char* title;
  const char* method;
  const char* answers;
  std::function<void(Rig&)> arrange;  // device faults, host values
  std::vector<int> commands;          // on the wire, retries included
  std::vector<std::string> abortMethods;
  int exitCode;
  std::vector<std::string> dialogue;                 // every prompt, in order
  std::function<void(Rig&, const Ran&)> check = {};  // the values afterwards
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.title;
}

void answer40(Rig& r, int code) {
  simulator::Faults faults;
  faults.responseCodes[40] = code;
  r.device.setFaults(faults);
}

// A configuration that host and device share, where the edited variable is valid.
void configure(Rig& r, const std::vector<std::pair<std::string, int>>& settings) {
  for (const auto& [name, value] : settings) {
    r.session.setValue(name, Variant::i2(static_cast<std::int16_t>(value)));
    r.device.setValue(name, Variant::i2(static_cast<std::int16_t>(value)));
  }
}

void lock(Rig& r) {
  r.device.setValue("manu_alarm_enable_code", Variant::i2(0));
  ASSERT_TRUE(r.device.locked());
}

const std::string T1 = "WARN-Loop should be removed from automatic control";
const std::string T2 = "Choose analog output level";
const std::string T5 = "Aborting method due to last error";
const std::string T7 = "Returning fld dev to original output";
const std::string T8 = "NOTE-Loop may be returned to automatic control";
const std::string kCodePrompt = "Please enter device access code!";
const std::string kWrong = "Wrong access code!";
const std::string kWait = "Please wait";

class MethodRunScenarios : public ::testing::TestWithParam<Case> {};

TEST_P(MethodRunScenarios, AgainstTheSimulatedTransmitter) {
  const Case& c = GetParam();
  const bool waits = std::string(c.method).find("reset") != std::string::npos ||
                     std::string(c.method).find("manu_mode") != std::string::npos;
  std::unique_ptr<Rig> r = rig(waits ? noRetries() : Rig::fast());
  if (c.arrange) c.arrange(*r);
  const Ran ran = runWith(r->session, &r->connected, c.method, c.answers);
  EXPECT_EQ(r->wire.commands, c.commands) << ran.events.dump(1);
  EXPECT_EQ(ran.abortMethods, c.abortMethods);
  EXPECT_EQ(ran.ending.exitCode, c.exitCode) << ran.ending.reason;
  EXPECT_EQ(ran.dialogue(), c.dialogue) << ran.events.dump(1);
  EXPECT_EQ(ran.answersLeft, 0u);
  if (c.check) c.check(*r, ran);
  if (HasFailure()) ADD_FAILURE() << ran.events.dump(1);
}

const Case kCases[] = {
    {"LoopTest4mAThenEnd",
     "loop_test",
     R"(["acknowledge", "4mA", "acknowledge", "End", "acknowledge"])",
     {},
     {40, 40},
     {"leave_fixed_current_mode"},
     0,
     {T1, T2, "Fld dev output is fixed at 4.00 mA", T2, T7, T8},
     [](Rig& r, const Ran&) {
       // The abort method took the output out of fixed-current mode.
       EXPECT_EQ(r.device.deviceStatus() & hart::device_status::kLoopCurrentFixed, 0);
     }},
    {"LoopTest20mAByNumber",
     "loop_test",
     R"(["acknowledge", 2, "acknowledge", 4, "acknowledge"])",
     {},
     {40, 40},
     {"leave_fixed_current_mode"},
     0,
     {T1, T2, "Fld dev output is fixed at 20.00 mA", T2, T7, T8}},
    {"LoopTestOtherWithAValue",
     "loop_test",
     R"(["acknowledge", "Other", "12.5", "acknowledge", "End", "acknowledge"])",
     {},
     {40, 40},
     {"leave_fixed_current_mode"},
     0,
     {T1, T2, "Output", "Fld dev output is fixed at 12.50 mA", T2, T7, T8}},
    {"LoopTestCurrentRefusedWithCode3",
     "loop_test",
     R"(["acknowledge", "20mA", "End", "acknowledge"])",
     [](Rig& r) { answer40(r, 3); },
     {40},
     {"return_to_normal"},
     0,
     {T1, T2, "response 3 Value was too high", T2, T8}},
    {"LoopTestFirstSendFails",
     "loop_test",
     R"(["acknowledge", "4mA", "acknowledge"])",
     [](Rig& r) { answer40(r, 6); },
     {40},
     {"return_to_normal"},
     3,
     {T1, T2, "response 6 Field device specific error", T5, T8}},
    {"LoopTestEndAtOnce",
     "loop_test",
     R"(["acknowledge", "end", "acknowledge"])",
     {},
     {},
     {"return_to_normal"},
     0,
     {T1, T2, T8}},
    {"LoopTestCancelled",
     "loop_test",
     R"(["acknowledge", "cancel", "acknowledge"])",
     {},
     {},
     {"return_to_normal"},
     3,
     {T1, T2, T8}},
    {"AccessWithTheRightCode",
     "meth_access_device",
     R"(["2457"])",
     lock,
     {145},
     {},
     0,
     {kCodePrompt},
     [](Rig& r, const Ran&) { EXPECT_FALSE(r.device.locked()); }},
    {"AccessWithAWrongCode",
     "meth_access_device",
     R"([1234, "acknowledge"])",
     lock,
     {},
     {},
     0,
     {kCodePrompt, kWrong},
     [](Rig& r, const Ran&) { EXPECT_TRUE(r.device.locked()); }},
    {"AccessCancelled",
     "meth_access_device",
     R"(["cancel"])",
     lock,
     {},
     {},
     3,
     {kCodePrompt},
     [](Rig& r, const Ran&) { EXPECT_TRUE(r.device.locked()); }},
    {"ProtectLocks",
     "meth_protect_device",
     "[]",
     {},
     {145},
     {},
     0,
     {},
     [](Rig& r, const Ran&) { EXPECT_TRUE(r.device.locked()); }},
    {"SensorResetWaitsWhileTheDeviceIsSilent",
     "meth_sensor_reset",
     R"(["2457"])",
     {},
     {145, 0, 0, 0, 145},
     {"meth_abort_reset"},
     0,
     {kCodePrompt, kWait, kWait, kWait},
     [](Rig& r, const Ran&) {
       EXPECT_FALSE(r.device.locked());
       EXPECT_EQ(r.device.value("manu_mode").toDouble(), 0.0);
     }},
    {"GeneralResetWaitsWhileTheDeviceIsSilent",
     "meth_general_reset",
     R"(["2457"])",
     {},
     {145, 0, 0, 0, 145},
     {"meth_abort_reset"},
     0,
     {kCodePrompt, kWait, kWait, kWait},
     [](Rig& r, const Ran&) { EXPECT_FALSE(r.device.locked()); }},
    {"ManualModeMgl",
     "meth_manu_mode_mgl",
     R"(["2457"])",
     {},
     {145, 0, 0, 0, 145},
     {"meth_access_device"},
     0,
     {kWait, kWait, kWait, kCodePrompt},
     [](Rig& r, const Ran&) {
       EXPECT_EQ(r.device.value("manu_mode").toDouble(), 3.0);
       EXPECT_FALSE(r.device.locked());
     }},
    {"ValueTransferMainArray",
     "send_manu_temperature_offset",
     "[]",
     [](Rig& r) { r.session.setValue("manu_temperature_offset", Variant::r4(1.5f)); },
     {145},
     {},
     0,
     {},
     [](Rig& r, const Ran&) {
       EXPECT_EQ(r.device.value("manu_temperature_offset").toDouble(), 1.5);
     }},
    {"ValueTransferRefusedWhileLocked",
     "send_manu_temperature_offset",
     "[]",
     [](Rig& r) {
       lock(r);
       r.session.setValue("manu_temperature_offset", Variant::r4(1.5f));
     },
     {145},
     {},
     0,
     {},
     [](Rig& r, const Ran& ran) {
       EXPECT_NE(r.device.value("manu_temperature_offset").toDouble(), 1.5);
       EXPECT_EQ(ran.events.back().at("response_code"), 16);
     }},
    {"ValueTransferTwoTablesArray",
     "send_manu_output_tab_pair_count",
     "[]",
     [](Rig& r) {
       configure(r, {{"manu_output_select_type", 2}});
       r.session.setValue("manu_output_tab_pair_count", Variant::i2(5));
     },
     {145},
     {},
     0,
     {},
     [](Rig& r, const Ran&) {
       EXPECT_EQ(r.device.value("manu_output_tab_pair_count").toDouble(), 5.0);
     }},
    {"ValueTransferSecondMeasuredValueArray",
     "send_manu_output_tab_pair_count_c2_meas_val",
     "[]",
     [](Rig& r) {
       configure(r, {{"manu_output_select_type", 2},
                     {"manu_output_select_output", 1},
                     {"manu_output2_select_unit", 1}});
       r.session.setValue("manu_output_tab_pair_count", Variant::i2(6));
     },
     {145},
     {},
     0,
     {},
     [](Rig& r, const Ran&) {
       EXPECT_EQ(r.device.value("manu_output_tab_pair_count").toDouble(), 6.0);
     }},
    {"ValueTransferControllerArray",
     "send_manu_relay_PID_mode",
     "[]",
     [](Rig& r) {
       configure(r, {{"manu_relay_function", 3}});
       r.session.setValue("manu_relay_PID_mode", Variant::i2(1));
     },
     {145},
     {},
     0,
     {},
     [](Rig& r, const Ran&) { EXPECT_EQ(r.device.value("manu_relay_PID_mode").toDouble(), 1.0); }},
    {"CommunicationErrorAbortsThroughTheAbortMethods",
     "loop_test",
     R"(["acknowledge", "4mA", "acknowledge"])",
     [](Rig& r) { r.wire.commErrors = 4; },
     {40, 40, 40, 40},
     {"return_to_normal"},
     3,
     {T1, T2, T8},
     [](Rig&, const Ran& ran) {
       EXPECT_NE(ran.ending.reason.find("communication status"), std::string::npos)
           << ran.ending.reason;
     }},
    {"MasterResetAbortsWhenTheDeviceStaysSilent",
     "master_reset_method",
     R"(["acknowledge"])",
     [](Rig& r) {
       simulator::Faults faults;
       faults.silent = 4;
       r.device.setFaults(faults);
     },
     {42},
     {},
     3,
     {"Perform master reset ?"},
     [](Rig&, const Ran& ran) {
       EXPECT_NE(ran.ending.reason.find("did not answer"), std::string::npos) << ran.ending.reason;
     }},
    {"ResetChangedFlag",
     "reset_changed_flag",
     R"(["acknowledge"])",
     {},
     {38},
     {},
     0,
     {"Reset changed flag ?", "OK"}},
};

INSTANTIATE_TEST_SUITE_P(, MethodRunScenarios, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.title); });

TEST(MethodRun, TheLanguageOfThePromptsAndTheChoices) {
  std::unique_ptr<Rig> r = rig();
  const Ran ran = runWith(r->session, &r->connected, "loop_test",
                          R"(["acknowledge", "Ende", "acknowledge"])", "de");
  EXPECT_EQ(ran.ending.exitCode, 0) << ran.ending.reason;
  ASSERT_GE(ran.events.size(), 3u);
  EXPECT_EQ(ran.dialogue(),
            (std::vector<std::string>{"WARNUNG-Automat. Steuerg. sollte abgeschaltet werd",
                                      "Wert Analogausgang wählen",
                                      "HINWEIS- Autom. Steuerg ev. wieder einschalten"}));
}

TEST(MethodRun, AnswersThatDoNotFitEndTheRunNamingThePrompt) {
  struct Misfit {
    const char* answers;
    const char* message;
  };
  const Misfit misfits[] = {
      {R"([])", "no answer left for the prompt \"WARN-Loop should be removed"},
      {R"(["yes"])", "\"yes\" where \"acknowledge\" or \"cancel\" is asked"},
      {R"(["acknowledge", "7"])", "\"7\" is none of the options (1 4mA, 2 20mA, 3 Other, 4 End)"},
      {R"(["acknowledge", "Other", "many"])", "does not fit the prompt \"Output\""},
  };
  for (const Misfit& m : misfits) {
    SCOPED_TRACE(m.answers);
    std::unique_ptr<Rig> r = rig();
    try {
      runWith(r->session, &r->connected, "loop_test", m.answers);
      ADD_FAILURE() << "the run went on";
    } catch (const ddhost::UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(m.message), std::string::npos) << e.what();
    }
  }
}

TEST(MethodRun, TheAccessCodeIsNeverShownOrRecorded) {
  std::unique_ptr<Rig> r = rig();
  lock(*r);
  r->session.recorder().hideNumber(kCode);
  r->session.recorder().clear();
  r->session.recorder().start();
  const Ran ran = runWith(r->session, &r->connected, "meth_access_device", R"(["2457"])");
  r->session.recorder().stop();
  EXPECT_EQ(ran.ending.exitCode, 0);
  const std::string code = std::to_string(kCode);
  EXPECT_EQ(ran.events.dump().find(code), std::string::npos) << ran.events.dump(1);
  bool entered = false;
  for (const std::string& line : r->session.recorder().lines()) {
    EXPECT_EQ(line.find(code), std::string::npos) << line;
    entered = entered || line.find(
                             "GetLocalVarValue(\"Please enter device access code!|de|Bitte "
                             "Zugangscode eingeben!\", [], ****) -> 0") != std::string::npos;
  }
  EXPECT_TRUE(entered);
}

// Every method runs to its end on the device, unattended, in process and over HART-IP.
void everyMethodRuns(refhost::Session& session, connection::ConnectedDevice& device) {
  int methods = 0;
  for (const host::Ref<host::IItem>& item : session.items(host::ItemKind::Method)) {
    const std::string name = item->ItemRef()->Name();
    SCOPED_TRACE(name);
    ++methods;
    ddhost::UnattendedDialog dialog;
    ddhost::RunLog log(nullptr, false);
    ddhost::RunHost host(session, &device, dialog, log, "en", kCode);
    const ddhost::RunEnding ending = ddhost::runMethod(session, name, host);
    EXPECT_NE(ending.exitCode, ddhost::kExitFailure) << ending.reason;
  }
  EXPECT_EQ(methods, 43);
}

TEST(MethodRun, EveryMethodRunsAgainstTheSimulatedTransmitter) {
  std::unique_ptr<Rig> r = rig();
  everyMethodRuns(r->session, r->connected);
}

TEST(MethodRun, EveryMethodRunsOverHartIp) {
  simulator::Options still = connection_test::still();
  simulator::Transmitter device(platform::make<driver::DDDataModel>(), connection_test::defaults(),
                                still);
  transport::ServerOptions serverOptions;
  serverOptions.port = 0;
  transport::HartIpServer server(device, serverOptions);
  ASSERT_TRUE(server.start());
  transport::HartIpOptions clientOptions;
  clientOptions.host = "127.0.0.1";
  clientOptions.port = server.port();
  auto client = transport::HartIpClient::open(clientOptions);
  ASSERT_TRUE(client) << client.error().message;

  refhost::Session session(platform::make<driver::DDDataModel>());
  Rig::prepare(session);
  hostcomm::SessionHost host(session);
  connection::ConnectOptions options = Rig::fast();
  options.retry.timeout = transport::Milliseconds(200);
  connection::ConnectedDevice connected(host, **client, options);
  connected.identify(connection_test::driverIdentity());
  everyMethodRuns(session, connected);
}

}  // namespace
