/*
 * Tests the send_manu_* bodies, which select one member of a variable array by index and write it
 * with command 145. Also tests the meth_manu_mode_* bodies, which write a mode and then poll the
 * device until it answers. Each case runs a body through MethodRunTest and compares the calls on
 * that run's own builtin library, which ownBuiltinCalls extracts, and the abort methods looked up,
 * which abortMethodsWalked extracts. Scripted replies, comm statuses and aborts choose the path.
 * The transfer test also checks, after the run, that with the index the body set the command's
 * transaction points its value field at the edited variable.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "method_run.h"

namespace {

using methods_test::Lines;
using methods_test::operator+;
using platform::VariantBool;
using Reply = refhost::MethodScript::Reply;

class TransferBodiesTest : public methods_test::MethodRunTest {
 protected:
  // The calls a run made on its own builtin library (the first one created), leaving out those
  // of the abort methods it ran.
  static Lines ownBuiltinCalls(const Lines& lines) {
    // Captures the library name that the first CreateMethodContext returns.
    static const std::regex created("CreateMethodContext.* -> (IMethodBuiltins#[0-9]+)");
    std::smatch match;
    std::string prefix;
    for (const std::string& line : lines)
      if (std::regex_search(line, match, created)) {
        prefix = match[1].str() + ".";
        // Only the first context counts; abort methods run later get contexts of their own, whose
        // calls are left out.
        break;
      }
    Lines own;
    for (const std::string& line : lines)
      if (!prefix.empty() && line.starts_with(prefix)) own.push_back(line.substr(prefix.size()));
    return own;
  }

  // The abort methods the run's abort test walked, in order.
  static Lines abortMethodsWalked(const Lines& lines) {
    // Only lookups of items of kind 4 by name count, and the captured group is the method name.
    static const std::regex found("FindMethod\\(IItemRef#[0-9]+ \"(\\w+)\"/4\\)");
    Lines names;
    std::smatch match;
    for (const std::string& line : lines)
      if (std::regex_search(line, match, found)) names.push_back(match[1].str());
    return names;
  }
};

// The four status actions every transfer body sets, in this order, before it assigns the index.
const Lines kIgnoreStatus = {
    "SetResponseCodeAction(0)",
    "SetDeviceStatusAction(255, 0)",
    "SetXmtrDeviceStatusAction(255, 0)",
    "SetXmtrResponseCodeAction(0)",
};
// The manual-mode bodies also set the two comm-status actions, interleaved in this order.
const Lines kIgnoreStatusAndCommErrors = {
    "SetResponseCodeAction(0)",          "SetDeviceStatusAction(255, 0)",
    "SetCommStatusAction(127, 0)",       "SetXmtrCommStatusAction(127, 0)",
    "SetXmtrDeviceStatusAction(255, 0)", "SetXmtrResponseCodeAction(0)",
};

// One send_manu_* body: the index variable it assigns, the index, the one-based transaction it
// sends, and the variable that transaction then writes.
struct TransferCase {
  std::string method;
  std::string indexVariable;
  int index;
  int transaction;
  std::string edited;  // the variable command 145 then writes
};

// The *_c2_meas_val cases reuse indices 35 to 37 of the plain tab cases with another index
// variable and transaction 12, yet edit the same variables.
const TransferCase kTransfers[] = {
    {"send_manu_unit_display", "variable_array_main_index", 3, 1, "manu_unit_display"},
    {"send_manu_format_display", "variable_array_main_index", 4, 1, "manu_format_display"},
    {"send_manu_temperature_process_entry", "variable_array_main_index", 24, 1,
     "manu_temperature_process_entry"},
    {"send_manu_temperature_offset", "variable_array_main_index", 25, 1, "manu_temperature_offset"},
    {"send_manu_output_select_output", "variable_array_main_index", 32, 1,
     "manu_output_select_output"},
    {"send_manu_output2_select_unit", "variable_array_main_index", 33, 1,
     "manu_output2_select_unit"},
    {"send_manu_output_select_type", "variable_array_main_index", 34, 1, "manu_output_select_type"},
    {"send_manu_output_tab_option", "variable_array_index_2_tab", 35, 6, "manu_output_tab_option"},
    {"send_manu_output_tab_pair_count", "variable_array_index_2_tab", 36, 6,
     "manu_output_tab_pair_count"},
    {"send_manu_output_tab_pair_select", "variable_array_index_2_tab", 37, 6,
     "manu_output_tab_pair_select"},
    {"send_manu_output_tab_option_c2_meas_val", "variable_array_index_2_tab_c2_meas_val", 35, 12,
     "manu_output_tab_option"},
    {"send_manu_output_tab_pair_count_c2_meas_val", "variable_array_index_2_tab_c2_meas_val", 36,
     12, "manu_output_tab_pair_count"},
    {"send_manu_output_tab_pair_select_c2_meas_val", "variable_array_index_2_tab_c2_meas_val", 37,
     12, "manu_output_tab_pair_select"},
    {"send_manu_relay_select_relay", "variable_array_main_index", 48, 1, "manu_relay_select_relay"},
    {"send_manu_relay_function", "variable_array_main_index", 49, 1, "manu_relay_function"},
    {"send_manu_relay_PID_mode", "variable_array_index_4_PID", 69, 8, "manu_relay_PID_mode"},
    {"send_manu_conc_tab_edit", "variable_array_main_index", 81, 1, "manu_conc_tab_edit"},
    {"send_manu_conc_tab_option", "variable_array_main_index", 82, 1, "manu_conc_tab_option"},
    {"send_manu_conc_tab_point_number", "variable_array_main_index", 83, 1,
     "manu_conc_tab_point_number"},
    {"send_manu_conc_tab_point_select", "variable_array_main_index", 84, 1,
     "manu_conc_tab_point_select"},
    {"send_manu_input_control_switch", "variable_array_main_index", 96, 1,
     "manu_input_control_switch"},
    {"send_manu_check_threshold_enabled", "variable_array_main_index", 113, 1,
     "manu_check_threshold_enabled"},
    {"send_manu_check_monitoring_enabled", "variable_array_main_index", 117, 1,
     "manu_check_monitoring_enabled"},
    {"send_manu_alarm_delay_unit", "variable_array_main_index", 130, 1, "manu_alarm_delay_unit"},
    {"send_manu_alarm_error_code_select", "variable_array_main_index", 132, 1,
     "manu_alarm_error_code_select"},
};

TEST_F(TransferBodiesTest, ValueTransferSelectsTheEditedVariableAndSendsItsTransaction) {
  for (const TransferCase& c : kTransfers) {
    SCOPED_TRACE(c.method);
    // Every run numbers afresh: model #1, method #2, library #3.
    const std::string b = "IMethodBuiltins#3.";
    Lines expected = {"IComponentModel#1.CreateMethodContext(IMethod#2, \"" + c.method +
                      "\") -> IMethodBuiltins#3"};
    for (const std::string& line : kIgnoreStatus) expected.push_back(b + line);
    expected.push_back(b + "AssignLong(\"" + c.indexVariable + "\", " + std::to_string(c.index) +
                       ") -> -1");
    expected.push_back(b + "SendCommandTrans(145, " + std::to_string(c.transaction) + ") -> 0");
    expected.push_back(b + "IsAborting -> 0");
    EXPECT_EQ(run(c.method), expected);

    // With the index the body has set, the transaction's value field is the edited variable.
    host::Ref<host::ICommand> command = session.computeCommand("write_member_of_variable_array");
    host::Ref<host::IItemRef> value =
        command->Transactions()->Item(c.transaction - 1)->Request()->Item(2)->GetRef();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->Name(), c.edited);
  }
}

struct ManualModeCase {
  std::string method;
  int mode;
  int silentPasses;  // passes of the wait in which the device does not answer
};

TEST_F(TransferBodiesTest, ManualModeWritesTheModeWaitsForTheDeviceAndEndsThroughAccess) {
  const ManualModeCase cases[] = {
      {"meth_manu_mode_FNU", 0, 0},  {"meth_manu_mode_NTU", 1, 1}, {"meth_manu_mode_ppm", 2, 0},
      {"meth_manu_mode_mgl", 3, 2},  {"meth_manu_mode_gl", 4, 0},  {"meth_manu_mode_percent", 5, 0},
      {"meth_manu_mode_spec", 6, 0},
  };
  for (const ManualModeCase& c : cases) {
    SCOPED_TRACE(c.method);
    // The first reply answers the SendTrans write.
    script().replies = {Reply{}};  // the write
    // Each silent pass gets comm status -3, which LastCommStatus reports and which makes the body
    // wait and send command 0 again.
    for (int pass = 0; pass < c.silentPasses; ++pass) script().replies.push_back({{}, -3});
    // The final default reply lets the wait end.
    script().replies.push_back({});

    Lines expected = Lines{"AddAbortMethod(\"meth_access_device\") -> -1"} +
                     kIgnoreStatusAndCommErrors +
                     Lines{
                         "AssignInt(\"manu_mode\", " + std::to_string(c.mode) + ") -> -1",
                         "AssignLong(\"variable_array_main_index\", 2) -> -1",
                         "SendTrans(145, 1, IMethodCharArray#1) -> 0",
                         "IsAborting -> 0",
                     };
    // One block per silent pass plus the answering one: with silentPasses 2, command 0 is sent
    // three times.
    for (int pass = 0; pass <= c.silentPasses; ++pass) {
      expected =
          expected + Lines{
                         "Send(0, IMethodCharArray#1) -> 0",
                         "IsAborting -> 0",
                         "SetLocals(Collection)",
                         "Delay(2, \"Please wait|de|Bitte warten\", [])",
                         "IsAborting -> 0",
                         pass < c.silentPasses ? "LastCommStatus -> -3" : "LastCommStatus -> 0",
                     };
    }
    // After the wait the body calls ProcessAbort, and with no abort flag the abort list is walked:
    // meth_access_device, which the body added first.
    expected = expected + Lines{"ProcessAbort", "IsAborting -> -1", "AbortMethods -> Collection",
                                "AbortMethods -> Collection"};

    Lines calls = run(c.method);
    // The status array of size 3 is created before the context, so it is the first line of the
    // log.
    EXPECT_EQ(calls.front(), "IMethodCharArray#1.SetSize(3)");
    EXPECT_EQ(ownBuiltinCalls(calls), expected);
    // Only meth_access_device is looked up, so the list holds just the method the body added.
    EXPECT_EQ(abortMethodsWalked(calls), Lines{"meth_access_device"});

    // The one local handed over is the status array.
    for (const auto& context : contexts()) {
      // Skips the context the abort method ran in.
      if (context->name() != c.method) continue;
      // Exactly one local, and it is an object, so SetLocals hands over the status array alone.
      ASSERT_EQ(context->locals()->Count(), 1);
      EXPECT_EQ(context->locals()->Item("status").type(), platform::VarType::Object);
    }
  }
}

// The abort as the builtin and the count of its call; the script entry is made in the loop.
struct AbortCase {
  std::string method;
  // Name of the builtin whose count-th call sets the abort state.
  const char* abortAfter;
  int count;
  // Whether the run is made as an abort method.
  VariantBool inAbort;
  Lines calls;  // on the run's own builtin library
  Lines walked;
};

TEST_F(TransferBodiesTest, AnAbortEndsTheBodyThroughItsAbortMethodsUnlessItRunsAsOne) {
  const Lines manualStart = Lines{"AddAbortMethod(\"meth_access_device\") -> -1"} +
                            kIgnoreStatusAndCommErrors +
                            Lines{"AssignInt(\"manu_mode\", 0) -> -1",
                                  "AssignLong(\"variable_array_main_index\", 2) -> -1"};
  const Lines transferStart =
      kIgnoreStatus + Lines{"AssignLong(\"variable_array_main_index\", 3) -> -1"};
  // An abort outside an abort method makes the body read AbortMethods twice and stop. As an abort
  // method it runs to its end. The transfer body registers no abort method, so nothing is walked
  // in either case.
  const AbortCase cases[] = {
      {"meth_manu_mode_FNU",
       "SendTrans",
       1,
       platform::kFalse,
       manualStart + Lines{"SendTrans(145, 1, IMethodCharArray#1) -> 0", "IsAborting -> -1",
                           "AbortMethods -> Collection", "AbortMethods -> Collection"},
       {"meth_access_device"}},
      {"meth_manu_mode_FNU",
       "Delay",
       1,
       platform::kFalse,
       manualStart + Lines{"SendTrans(145, 1, IMethodCharArray#1) -> 0", "IsAborting -> 0",
                           "Send(0, IMethodCharArray#1) -> 0", "IsAborting -> 0",
                           "SetLocals(Collection)", "Delay(2, \"Please wait|de|Bitte warten\", [])",
                           "IsAborting -> -1", "AbortMethods -> Collection",
                           "AbortMethods -> Collection"},
       {"meth_access_device"}},
      // Running as an abort method, the body goes on to its end whatever the abort state.
      {"meth_manu_mode_FNU",
       "SendTrans",
       1,
       platform::kTrue,
       manualStart + Lines{"SendTrans(145, 1, IMethodCharArray#1) -> 0", "IsAborting -> -1",
                           "Send(0, IMethodCharArray#1) -> 0", "IsAborting -> -1",
                           "SetLocals(Collection)", "Delay(2, \"Please wait|de|Bitte warten\", [])",
                           "IsAborting -> -1", "LastCommStatus -> 0", "ProcessAbort",
                           "IsAborting -> -1"},
       {}},
      {"send_manu_unit_display",
       "SendCommandTrans",
       1,
       platform::kFalse,
       transferStart + Lines{"SendCommandTrans(145, 1) -> 0", "IsAborting -> -1",
                             "AbortMethods -> Collection", "AbortMethods -> Collection"},
       {}},
      {"send_manu_unit_display",
       "SendCommandTrans",
       1,
       platform::kTrue,
       transferStart + Lines{"SendCommandTrans(145, 1) -> 0", "IsAborting -> -1"},
       {}},
  };
  for (const AbortCase& c : cases) {
    SCOPED_TRACE(c.method + " aborting after " + c.abortAfter);
    // Clears the script's record of the previous case's calls before the new abort is set.
    script().calls.clear();
    script().aborts = {{c.abortAfter, c.count}};
    Lines calls = run(c.method, c.inAbort);
    EXPECT_EQ(ownBuiltinCalls(calls), c.calls);
    EXPECT_EQ(abortMethodsWalked(calls), c.walked);
  }
}

}  // namespace
