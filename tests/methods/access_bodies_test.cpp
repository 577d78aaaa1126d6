#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "method_run.h"

namespace {

using methods_test::Lines;
using methods_test::operator+;
using platform::Variant;
using Entry = refhost::MethodScript::Entry;
using Reply = refhost::MethodScript::Reply;

constexpr std::int32_t kUnlockCode = 2457;

const Lines kIgnoreStatus = {"SetResponseCodeAction(0)", "SetDeviceStatusAction(255, 0)",
                             "SetXmtrDeviceStatusAction(255, 0)", "SetXmtrResponseCodeAction(0)"};
const Lines kIgnoreStatusResponseCodesFirst = {
    "SetResponseCodeAction(0)", "SetXmtrResponseCodeAction(0)", "SetDeviceStatusAction(255, 0)",
    "SetXmtrDeviceStatusAction(255, 0)"};
const Lines kIgnoreStatusAndCommErrors = {
    "SetResponseCodeAction(0)",          "SetDeviceStatusAction(255, 0)",
    "SetCommStatusAction(127, 0)",       "SetXmtrCommStatusAction(127, 0)",
    "SetXmtrDeviceStatusAction(255, 0)", "SetXmtrResponseCodeAction(0)"};
const Lines kAbortOnCommErrors = {"SetCommStatusAction(127, 1)",
                                  "SetResponseCodeAction(0)",
                                  "SetDeviceStatusAction(255, 0)",
                                  "SetCommStatusAction(255, 1)",
                                  "SetNoDeviceAction(1)",
                                  "SetXmtrCommStatusAction(127, 1)",
                                  "SetXmtrDeviceStatusAction(255, 0)",
                                  "SetXmtrResponseCodeAction(0)",
                                  "SetXmtrCommStatusAction(255, 1)",
                                  "SetXmtrNoDeviceAction(1)"};

Lines askCode(int code, int value) {
  return {"SetLocals(Collection)",
          "GetLocalVarValue(\"Please enter device access code!|de|Bitte Zugangscode "
          "eingeben!\", [], " +
              std::to_string(value) + ") -> " + std::to_string(code),
          "IsAborting -> 0"};
}
const Lines kWrongCode = {"SetLocals(Collection)",
                          "Acknowledge(\"Wrong access code!|de|Falscher Zugangscode!\", []) -> 0",
                          "IsAborting -> 0"};

Lines lockWrite(int code) {
  return {"AssignInt(\"manu_alarm_enable_code\", " + std::to_string(code) + ") -> -1",
          "AssignLong(\"variable_array_main_index\", 137) -> -1",
          "AssignLong(\"unit_none\", 251) -> -1", "SendTrans(145, 1, IMethodCharArray) -> 0",
          "IsAborting -> 0"};
}

const Lines kWaitPass = {"Send(0, IMethodCharArray) -> 0", "IsAborting -> 0",
                         "SetLocals(Collection)", "Delay(2, \"Please wait|de|Bitte warten\", [])",
                         "IsAborting -> 0"};

// ProcessAbort at the end of a reset: meth_abort_reset reopens the device.
const Lines kEndThroughAbortReset = Lines{"ProcessAbort", "IsAborting -> -1",
                                          "AbortMethods -> Collection", "run meth_abort_reset"} +
                                    kIgnoreStatus + lockWrite(kUnlockCode) +
                                    Lines{"AbortMethods -> Collection"};

Lines question(const std::string& text) {
  return {"SetLocals(Collection)", "Acknowledge(\"" + text + "\", []) -> 0", "IsAborting -> 0"};
}
Lines sent(int command) {
  return {"Send(" + std::to_string(command) + ", IMethodCharArray) -> 0", "IsAborting -> 0"};
}
Lines responseText(int command, int code) {
  return {"DisplayResponseStatus(" + std::to_string(command) + ", " + std::to_string(code) + ")",
          "IsAborting -> 0"};
}
const Lines kOk = {"SetLocals(Collection)", "Delay(2, \"OK\", [])", "IsAborting -> 0"};

class AccessBodiesTest : public methods_test::MethodRunTest {
 protected:
  // The builtin calls of one ExecuteMethodBody with their results, without object numbers;
  // "run <name>" where a body (the first or an abort method) obtains its builtin library.
  Lines calls(const std::string& name, platform::VariantBool inAbort = platform::kFalse) {
    static const std::regex context(R"re(.*CreateMethodContext\(.*, "(.*)"\).*)re");
    static const std::regex builtin(R"(IMethodBuiltins#\d+\.(.*))");
    static const std::regex number("#\\d+");
    Lines out;
    std::smatch match;
    for (const std::string& line : run(name, inAbort)) {
      if (std::regex_match(line, match, context))
        out.push_back("run " + match[1].str());
      else if (std::regex_match(line, match, builtin))
        out.push_back(std::regex_replace(match[1].str(), number, ""));
    }
    return out;
  }
};

struct NormalRun {
  const char* method;
  std::vector<Entry> codes;
  std::vector<Reply> replies;
  Lines calls;
};

TEST_F(AccessBodiesTest, NormalRunsMakeTheirBuiltinCallsInOrder) {
  const Reply ok;
  const Reply noAnswer{{}, -3};
  const NormalRun cases[] = {
      {"meth_access_device",
       {{0, Variant::i4(kUnlockCode)}},
       {},
       Lines{"run meth_access_device"} + kIgnoreStatusAndCommErrors + askCode(0, kUnlockCode) +
           lockWrite(kUnlockCode)},
      {"meth_protect_device",
       {},
       {},
       Lines{"run meth_protect_device"} + kIgnoreStatusAndCommErrors + lockWrite(0)},
      {"meth_abort_reset",
       {},
       {},
       Lines{"run meth_abort_reset"} + kIgnoreStatus + lockWrite(kUnlockCode)},
      // The device does not answer the first command 0 after the reset.
      {"meth_sensor_reset",
       {{0, Variant::i4(kUnlockCode)}},
       {ok, noAnswer, ok},
       Lines{"run meth_sensor_reset"} + askCode(0, kUnlockCode) +
           Lines{"AddAbortMethod(\"meth_abort_reset\") -> -1"} + kIgnoreStatusAndCommErrors +
           Lines{"AssignInt(\"manu_reset_device\", 2) -> -1",
                 "AssignLong(\"variable_array_main_index\", 148) -> -1",
                 "AssignInt(\"manu_mode\", 0) -> -1", "SendTrans(145, 1, IMethodCharArray) -> 0",
                 "IsAborting -> 0"} +
           kWaitPass + Lines{"LastCommStatus -> -3"} + kWaitPass + Lines{"LastCommStatus -> 0"} +
           kEndThroughAbortReset},
      {"meth_general_reset",
       {{0, Variant::i4(kUnlockCode)}},
       {},
       Lines{"run meth_general_reset"} + askCode(0, kUnlockCode) +
           Lines{"AddAbortMethod(\"meth_abort_reset\") -> -1"} + kIgnoreStatusAndCommErrors +
           Lines{"AssignInt(\"manu_reset_device\", 1) -> -1",
                 "AssignLong(\"variable_array_main_index\", 148) -> -1",
                 "SendTrans(145, 1, IMethodCharArray) -> 0", "IsAborting -> 0"} +
           kWaitPass + Lines{"LastCommStatus -> 0"} + kEndThroughAbortReset},
      {"reset_changed_flag",
       {},
       {},
       Lines{"run reset_changed_flag"} + kIgnoreStatus + question("Reset changed flag ?") +
           sent(38) + kOk},
      {"reset_changed_flag",
       {},
       {{{9, 0, 0}, 0}},
       Lines{"run reset_changed_flag"} + kIgnoreStatus + question("Reset changed flag ?") +
           sent(38) + responseText(38, 9)},
      {"master_reset_method",
       {},
       {},
       Lines{"run master_reset_method"} + kAbortOnCommErrors + question("Perform master reset ?") +
           sent(42) + kOk},
      {"master_reset_method",
       {},
       {{{6, 0, 0}, 0}},
       Lines{"run master_reset_method"} + kAbortOnCommErrors + question("Perform master reset ?") +
           sent(42) + responseText(42, 6)},
      {"__TARN__ResetCCFMethod",
       {},
       {},
       Lines{"run __TARN__ResetCCFMethod"} + kIgnoreStatusResponseCodesFirst + sent(38)},
      {"__TARN__ResetCCFMethod",
       {},
       {{{16, 0, 0}, 0}},
       Lines{"run __TARN__ResetCCFMethod"} + kIgnoreStatusResponseCodesFirst + sent(38) +
           responseText(38, 16)},
  };
  for (const NormalRun& c : cases) {
    SCOPED_TRACE(c.method);
    script().localValues.assign(c.codes.begin(), c.codes.end());
    script().replies.assign(c.replies.begin(), c.replies.end());
    EXPECT_EQ(calls(c.method), c.calls);
  }
}

// A wrong or cancelled code entry is told and ends the run: nothing is written or sent, no
// abort method is added.
TEST_F(AccessBodiesTest, AWrongOrCancelledCodeEndsTheRunAfterTheMessage) {
  // The entry as its code and the code entered; the script entry is made from them in the loop.
  struct Case {
    const char* method;
    std::int32_t entryCode;
    std::int32_t entered;
    Lines calls;
    std::vector<std::string> keys;  // of the locals the message saw
  };
  const Case cases[] = {
      {"meth_access_device",
       0,
       kUnlockCode + 1,
       Lines{"run meth_access_device"} + kIgnoreStatusAndCommErrors + askCode(0, kUnlockCode + 1) +
           kWrongCode,
       {"status", "rc", "iCode"}},
      {"meth_sensor_reset",
       1,
       kUnlockCode,
       Lines{"run meth_sensor_reset"} + askCode(1, kUnlockCode) + kWrongCode,
       {"rc", "iCode"}},
      {"meth_general_reset",
       0,
       0,
       Lines{"run meth_general_reset"} + askCode(0, 0) + kWrongCode,
       {"rc", "iCode"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    script() = {};
    script().localValues = {Entry{c.entryCode, Variant::i4(c.entered)}};
    EXPECT_EQ(calls(c.method), c.calls);
    const host::Ref<platform::Collection>& locals = contexts().back()->locals();
    ASSERT_EQ(locals->Count(), static_cast<std::int32_t>(c.keys.size()));
    for (std::size_t i = 0; i < c.keys.size(); ++i)
      EXPECT_EQ(locals->Item(static_cast<std::int32_t>(i + 1)), locals->Item(c.keys[i]));
  }
}

// An abort found after a tested call runs the abort methods as abort methods, then the body
// returns.
TEST_F(AccessBodiesTest, AnAbortRunsTheAbortMethodsAndEndsTheBody) {
  // The abort as the builtin and the count of its call; the script entry is made in the loop.
  struct Case {
    const char* method;
    const char* abortAfter;
    int count;
    Lines tail;
  };
  const Case cases[] = {
      // The device fails the first command 0 after the reset: no wait, the device is reopened.
      {"meth_sensor_reset", "Send", 1,
       Lines{"Send(0, IMethodCharArray) -> 0", "IsAborting -> -1", "AbortMethods -> Collection",
             "run meth_abort_reset"} +
           kIgnoreStatus + lockWrite(kUnlockCode) + Lines{"AbortMethods -> Collection"}},
      // The user cancels the question: command 42 is not sent.
      {"master_reset_method",
       "Acknowledge",
       1,
       {"Acknowledge(\"Perform master reset ?\", []) -> 0", "IsAborting -> -1",
        "AbortMethods -> Collection", "AbortMethods -> Collection"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    script() = {};
    script().localValues = {{0, Variant::i4(kUnlockCode)}};
    script().aborts = {{c.abortAfter, c.count}};
    Lines made = calls(c.method);
    ASSERT_GE(made.size(), c.tail.size());
    EXPECT_EQ(Lines(made.end() - static_cast<std::ptrdiff_t>(c.tail.size()), made.end()), c.tail);
  }
}

// As an abort method a body runs to its end whatever the abort state says.
TEST_F(AccessBodiesTest, InAbortABodyRunsToItsEnd) {
  script().aborts = {{"Acknowledge", 1}};
  EXPECT_EQ(calls("reset_changed_flag", platform::kTrue),
            (Lines{"run reset_changed_flag"} + kIgnoreStatus +
             Lines{"SetLocals(Collection)", "Acknowledge(\"Reset changed flag ?\", []) -> 0",
                   "IsAborting -> -1", "Send(38, IMethodCharArray) -> 0", "IsAborting -> -1",
                   "SetLocals(Collection)", "Delay(2, \"OK\", [])", "IsAborting -> -1"}));

  script() = {};
  script().localValues = {{0, Variant::i4(kUnlockCode)}};
  script().aborts = {{"GetLocalVarValue", 1}};
  Lines made = calls("meth_sensor_reset", platform::kTrue);
  EXPECT_EQ(std::count(made.begin(), made.end(), "SendTrans(145, 1, IMethodCharArray) -> 0"), 1);
  EXPECT_EQ(std::count(made.begin(), made.end(), "AbortMethods -> Collection"), 0);
  EXPECT_EQ(Lines(made.end() - 2, made.end()), (Lines{"ProcessAbort", "IsAborting -> -1"}));
}

}  // namespace
