/*
 * Tests the output-loop method bodies loop_test and leave_fixed_current_mode by running them
 * through MethodRunTest and comparing the recorded host calls with expected sequences. The
 * dictionary constants hold the multilingual texts the bodies look up. The *Shown constants are
 * the one-line forms builtinCalls gives for dialogue builtins. The first test pins the whole log,
 * object numbers included; the others filter the log to the names in kDialogue, so they check only
 * the flow through choices, response codes, aborts and the abort-method list. Each test sets
 * script() fields (choices, replies, devValues, aborts) before calling run.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "method_run.h"
#include "model/item_ref.h"

namespace methods_test {
namespace {

using host::ItemKind;

// Each dictionary text is the default text followed by variants tagged |fr|, |de| and |kt|. The
// expected logs show GetDictionaryString returning only the part before the first tag.
const std::string kWarn =
    "WARN-Loop should be removed from automatic control"
    "|fr|ATTENTION- Sortir la boucle du mode automatique"
    "|de|WARNUNG-Automat. Steuerg. sollte abgeschaltet werd"
    "|kt|.b.WARN .e.ru-puno o-tokonntoro-ruwo kaizyositekudasai";
const std::string kChoose =
    "Choose analog output level"
    "|fr|Choisir le niveau de sortie analogique"
    "|de|Wert Analogausgang wählen"
    "|kt|anarogusyuturyoku reberuwo senntakusitekudasai";
// The options are separated by semicolons, and SelectFromList answers with a zero-based position.
// The tests rely on this: 0 gives AssignFloat 4, 1 gives 20, 2 (Other) asks through
// GetDevVarValue, and 3 (End) leaves the loop.
const std::string kOptions =
    "4mA;20mA;Other;End"
    "|fr|4mA;20mA;Autre;Fin"
    "|de|4mA;20mA;Anderer Wert;Ende"
    "|kt|4.b.mA;20mA;.e.sonota;syuuryou";
// %0 is filled from the id list shown with the message, which the run fills with the id
// GetVariableId returns for meas_analog_value.
const std::string kFixed =
    "Fld dev output is fixed at %0 mA"
    "|fr|La sortie de l'instrument est fixée à %0 mA"
    "|de|Ausgang Feldgerät fest auf %0 mA"
    "|kt|fwi-rudodebaisuno syuturyokuwo %0 .b.mA.e.ni koteisiteimasu";
const std::string kReturning =
    "Returning fld dev to original output"
    "|fr|Rétablissement signal de sortie originel"
    "|de|Feldgerät zurück zu Original Ausgang"
    "|kt|fwi-rudodebaisuwo motono syuturyokuni modosimasu";
const std::string kNote =
    "NOTE-Loop may be returned to automatic control"
    "|fr|NOTA- La boucle peut être remise en mode automatique"
    "|de|HINWEIS- Autom. Steuerg ev. wieder einschalten"
    "|kt|.b.NOTE - .e.ru-puwo o-tokonntoro-runi modositekudasai";

// Shown texts as builtinCalls lists them.
const std::string kWarnShown =
    "Acknowledge(\"WARN-Loop should be removed from automatic control\", [])";
const std::string kSelectShown =
    "SelectFromList(\"Choose analog output level\", [], \"4mA;20mA;Other;End\")";
// 185 is the value the run's GetVariableId returns for meas_analog_value in the first test.
const std::string kFixedShown = "Acknowledge(\"Fld dev output is fixed at %0 mA\", [185])";
// Shown when Send's first status byte is neither 0 nor one of the codes 3 and 4; the response-code
// test reaches it with 5.
const std::string kErrorShown = "Delay(2, \"Aborting method due to last error\", [])";
// leave_fixed_current_mode shows this before each Send attempt, so it repeats once per retry in
// the tests below.
const std::string kReturningShown = "Delay(3, \"Returning fld dev to original output\", [])";
const std::string kNoteShown =
    "Acknowledge(\"NOTE-Loop may be returned to automatic control\", [])";

// The names builtinCalls keeps when filtering a log. Assignments, IsAborting tests and status
// element reads drop out, so the comparison follows only what the user sees and the abort
// handling.
const std::set<std::string> kDialogue = {
    "Acknowledge",       "Delay",        "SelectFromList",
    "GetDevVarValue",    "Send",         "DisplayResponseStatus",
    "ProcessAbort",      "AbortMethods", "AddAbortMethod",
    "RemoveAbortMethod",
};

// dynamic_variables[1].ANALOG_VALUE resolved through the kernel (#10), the array (#11), element
// 1, the collection meas_var (#12) and its member (#14); `ref` numbers the new array reference.
Lines analogValue(int ref) {
  // A new IItemRef is created on each resolution, so its number depends on how many objects the
  // run has made so far: 9, 16 and 26 in the first test.
  const std::string r = "IItemRef#" + std::to_string(ref);
  // The numbers #10 to #15 are the same for every call, so the test requires the same kernel,
  // array, item and member objects each time; only the first reference is new.
  return {
      r + ".Init(\"dynamic_variables\", 8)",
      "IKernel#10.FindArray(" + r + " \"dynamic_variables\"/8) -> IArray#11",
      "IKernel#10.FindElement(IArray#11, i2 1) -> IItem#12",
      "IItem#12.ItemRef -> IItemRef#13 \"meas_var\"/9",
      "IItemRef#13.Kind -> 9",
      "IItem#12.AsCollection -> ICollection#12",
      "IKernel#10.FindMember(ICollection#12, string \"ANALOG_VALUE\") -> IItem#14",
      "IItem#14.ItemRef -> IItemRef#15 \"meas_analog_value\"/0",
      "IItemRef#15.Kind -> 0",
      "IItemRef#15.Name -> \"meas_analog_value\"",
  };
}

using OutputBodiesTest = MethodRunTest;

// Choice 0 assigns 4 and sends command 40. Choice 3 then calls ProcessAbort, which runs the
// registered abort method leave_fixed_current_mode in its own context before the caller reads
// AbortMethods again.
TEST_F(OutputBodiesTest, LoopTestFixes4mAThenEndsThroughLeavingFixedCurrentMode) {
  // The first SelectFromList answers 0 and the second answers 3.
  script().choices = {0, 3};
  const std::string b = "IMethodBuiltins#6";
  const std::string status = "IMethodCharArray#1";
  const std::string prompt = "IMethodCharArray#2";
  // The prompt and option texts are looked up, stored in arrays #2 and #3, and read back for
  // SelectFromList, with SetLocals between. The same block appears before each menu.
  const Lines choose = {
      b + ".GetDictionaryString(" + refhost::quoted(kChoose) +
          ") -> \"Choose analog output level\"",
      prompt + ".SetText(\"Choose analog output level\")",
      b + ".GetDictionaryString(" + refhost::quoted(kOptions) + ") -> \"4mA;20mA;Other;End\"",
      "IMethodCharArray#3.SetText(\"4mA;20mA;Other;End\")",
      b + ".SetLocals(Collection)",
      prompt + ".Text -> \"Choose analog output level\"",
      "IMethodCharArray#3.Text -> \"4mA;20mA;Other;End\"",
  };
  const std::string select = b + "." + kSelectShown;
  // The builtin library of the abort method's context; that context's status and prompt arrays are
  // #23 and #24.
  const std::string lb = "IMethodBuiltins#25";

  // Numbers follow creation order: status array #1 (size 3), prompt #2 and options #3 (size 60),
  // then model #4, method #5 and library #6. Creating an object in a different order shifts every
  // number after it.
  const Lines expected =
      Lines{
          status + ".SetSize(3)",
          prompt + ".SetSize(60)",
          "IMethodCharArray#3.SetSize(60)",
          "IComponentModel#4.CreateMethodContext(IMethod#5, \"loop_test\") -> " + b,
      } +
      shown(b, prompt, kWarn, "Acknowledge(%s, []) -> 0") +
      Lines{
          b + ".AddAbortMethod(\"return_to_normal\") -> -1",
          b + ".SetResponseCodeAction(0)",
          b + ".SetDeviceStatusAction(255, 0)",
          b + ".SetXmtrDeviceStatusAction(255, 0)",
          b + ".SetXmtrResponseCodeAction(0)",
      } +
      choose + Lines{select + " -> 0", b + ".IsAborting -> 0"} + analogValue(9) +
      Lines{
          b + ".AssignFloat(\"meas_analog_value\", 4) -> -1",
          b + ".Send(40, " + status + ") -> 0",
          b + ".IsAborting -> 0",
          status + ".Element(0) -> 0",
          status + ".Element(0) -> 0",
          b + ".RemoveAbortMethod(\"return_to_normal\") -> -1",
          b + ".AddAbortMethod(\"leave_fixed_current_mode\") -> -1",
          status + ".Element(0) -> 0",
      } +
      analogValue(16) +
      Lines{
          b + ".GetVariableId(\"meas_analog_value\") -> 185",
          b + ".IsAborting -> 0",
      } +
      shown(b, prompt, kFixed, "Acknowledge(%s, [185]) -> 0") + choose +
      Lines{
          select + " -> 3",
          b + ".IsAborting -> 0",
          b + ".ProcessAbort",
          b + ".IsAborting -> -1",
          b + ".AbortMethods -> Collection",
          "IComponentModel#4.Items -> IItemCollection#20",
          "IItemCollection#20.Item(IItemRef#21 \"leave_fixed_current_mode\"/4) -> IItem#22",
          "IItem#22.AsMethod -> IMethod#22",
          "IItemRef#21.Name -> \"leave_fixed_current_mode\"",
          "IMethodCharArray#23.SetSize(3)",
          "IMethodCharArray#24.SetSize(60)",
          "IComponentModel#4.CreateMethodContext(IMethod#5, \"leave_fixed_current_mode\") -> " + lb,
      } +
      analogValue(26) +
      Lines{
          lb + ".AssignFloat(\"meas_analog_value\", 0) -> -1",
          lb + ".SetResponseCodeAction(0)",
          lb + ".SetXmtrResponseCodeAction(0)",
          lb + ".SetDeviceStatusAction(255, 0)",
          lb + ".SetXmtrDeviceStatusAction(255, 0)",
      } +
      shown(lb, "IMethodCharArray#24", kReturning, "Delay(3, %s, [])") +
      Lines{
          lb + ".Send(40, IMethodCharArray#23) -> 0",
          lb + ".IsAborting -> 0",
          "IMethodCharArray#23.Element(0) -> 0",
          "IMethodCharArray#23.Element(0) -> 0",
      } +
      shown(lb, "IMethodCharArray#24", kNote, "Acknowledge(%s, []) -> 0") +
      Lines{
          b + ".AbortMethods -> Collection",
          "IKernel#10.FindMethod(IItemRef#21 \"leave_fixed_current_mode\"/4) -> IMethod#22",
      };
  // The whole log is compared, so any extra, missing or reordered host call fails here.
  EXPECT_EQ(run("loop_test"), expected);
  EXPECT_TRUE(session.errors().empty());
}

// The first status byte of Send's reply picks the path. With 0 the abort method is replaced and
// the loop goes on. With 3 or 4 the status is shown and the menu asked again. Any other code shows
// the error and ends the run.
TEST_F(OutputBodiesTest, ResponseCodesOfTheFixedCurrentDecideHowTheLoopGoesOn) {
  struct Case {
    std::uint8_t code;
    Lines afterSend;
  };
  // The tail for runs that end at a menu while return_to_normal is still the abort method:
  // ProcessAbort runs it and the note follows.
  const Lines endThroughReturnToNormal = {
      kSelectShown, "ProcessAbort", "AbortMethods", "CreateMethodContext(#, \"return_to_normal\")",
      kNoteShown,   "AbortMethods",
  };
  // Only code 0 reaches leave_fixed_current_mode, which shows its return message, sends again and
  // shows the note.
  const Case cases[] = {
      {0,
       Lines{"RemoveAbortMethod(\"return_to_normal\")",
             "AddAbortMethod(\"leave_fixed_current_mode\")", kFixedShown, kSelectShown,
             "ProcessAbort", "AbortMethods", "CreateMethodContext(#, \"leave_fixed_current_mode\")",
             kReturningShown, "Send(40, #)", kNoteShown, "AbortMethods"}},
      // warnings: shown, and the loop asks again with return_to_normal still the abort method
      {3, Lines{"DisplayResponseStatus(40, 3)"} + endThroughReturnToNormal},
      {4, Lines{"DisplayResponseStatus(40, 4)"} + endThroughReturnToNormal},
      // any other code ends the run after the error message
      {5, Lines{"DisplayResponseStatus(40, 5)", kErrorShown, "ProcessAbort", "AbortMethods",
                "CreateMethodContext(#, \"return_to_normal\")", kNoteShown, "AbortMethods"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("response code " + std::to_string(c.code));
    // script() is reset for each case so choices, replies and abort counts from the previous case
    // do not carry over.
    script() = {};
    // Choice 1 picks 20mA; choice 3 ends at the next menu or after the error.
    script().choices = {1, 3};
    // One reply, whose first status byte is the case's code.
    script().replies = {{{c.code, 0, 0}, 0}};
    const Lines head = {"CreateMethodContext(#, \"loop_test\")", kWarnShown,
                        "AddAbortMethod(\"return_to_normal\")", kSelectShown, "Send(40, #)"};
    EXPECT_EQ(builtinCalls(run("loop_test"), kDialogue), head + c.afterSend);
    // For code 0, leave_fixed_current_mode assigns 0 before its Send. For the other codes
    // return_to_normal runs instead and the 20 set by choice 1 remains.
    EXPECT_EQ(session.value("meas_analog_value"), platform::Variant::r4(c.code == 0 ? 0 : 20));
  }
}

// Choice 2 (Other) asks for the value with GetDevVarValue. The scripted 12.5 is stored and sent,
// and reply code 5 then ends the run through return_to_normal.
TEST_F(OutputBodiesTest, OtherLetsTheUserEnterTheCurrentBeforeItIsSent) {
  script().choices = {2};
  script().devValues = {{0, platform::Variant::r4(12.5f)}};
  script().replies = {{{5, 0, 0}, 0}};
  // The CreateMethodContext lines stay in the filtered list, which shows that return_to_normal
  // ran.
  const Lines calls = builtinCalls(run("loop_test"), {"GetDevVarValue", "Send"});
  EXPECT_EQ(calls, (Lines{"CreateMethodContext(#, \"loop_test\")",
                          "GetDevVarValue(\"Output\", [], \"meas_analog_value\")", "Send(40, #)",
                          "CreateMethodContext(#, \"return_to_normal\")"}));
  EXPECT_EQ(session.value("meas_analog_value"), platform::Variant::r4(12.5f));
}

TEST_F(OutputBodiesTest, LeavingFixedCurrentModeRepeatsUntilTheDeviceAccepts) {
  // Codes 5 and 16 each make the body show the status and send again. The third Send has no
  // scripted reply, and the body leaves its retry loop and shows the note.
  script().replies = {{{5, 0, 0}, 0}, {{16, 0, 0}, 0}};
  EXPECT_EQ(builtinCalls(run("leave_fixed_current_mode"), kDialogue),
            (Lines{"CreateMethodContext(#, \"leave_fixed_current_mode\")", kReturningShown,
                   "Send(40, #)", "DisplayResponseStatus(40, 5)", kReturningShown, "Send(40, #)",
                   "DisplayResponseStatus(40, 16)", kReturningShown, "Send(40, #)", kNoteShown}));
}

// Run as an abort method (kTrue), loop_test goes on past every abort test. After the first
// Acknowledge sets the abort, each End still calls ProcessAbort, but the body continues and never
// reads AbortMethods.
TEST_F(OutputBodiesTest, InAbortRunsEveryStatementAndNeverWalksTheAbortList) {
  script().choices = {0, 3};
  // The abort state is set by the first Acknowledge call.
  script().aborts = {{"Acknowledge", 1}};
  // The second argument marks the run as an abort method.
  const Lines calls = run("loop_test", platform::kTrue);
  EXPECT_EQ(builtinCalls(calls, kDialogue),
            (Lines{"CreateMethodContext(#, \"loop_test\")", kWarnShown,
                   "AddAbortMethod(\"return_to_normal\")", kSelectShown, "Send(40, #)",
                   "RemoveAbortMethod(\"return_to_normal\")",
                   "AddAbortMethod(\"leave_fixed_current_mode\")", kFixedShown, kSelectShown,
                   "ProcessAbort", "Send(40, #)", kFixedShown, "ProcessAbort"}));
  // The abort state holds from the first message on; every test sees it and goes on.
  Lines tests;
  // Collects every IsAborting result with the object prefix stripped, so results from any builtin
  // library count.
  for (const std::string& line : calls)
    if (line.find(".IsAborting") != std::string::npos) tests.push_back(line.substr(line.find('.')));
  // Eleven tests, all answering -1. The count pins how many abort tests the body makes along this
  // path.
  EXPECT_EQ(tests, Lines(11, ".IsAborting -> -1"));
}

// With no abort method registered, the abort set by the Delay makes the body read AbortMethods
// twice and then make no further host call.
TEST_F(OutputBodiesTest, AnAbortWithAnEmptyAbortListTakesTheListTwiceAndEndsTheBody) {
  script().aborts = {{"Delay", 1}};
  const Lines calls = run("leave_fixed_current_mode");
  // Only the last four lines are compared, so they must be the very end of the log.
  EXPECT_EQ(
      Lines(calls.end() - 4, calls.end()),
      (Lines{"IMethodBuiltins#5.Delay(3, \"Returning fld dev to original output\", [])",
             "IMethodBuiltins#5.IsAborting -> -1", "IMethodBuiltins#5.AbortMethods -> Collection",
             "IMethodBuiltins#5.AbortMethods -> Collection"}));
}

// Two abort methods are preset for loop_test, and choice 3 ends at the first menu, so they run in
// list order. The expected list shows return_to_normal running twice, each time through a
// reference of its own.
TEST_F(OutputBodiesTest, AbortMethodsRunInListOrderAsAbortMethods) {
  script().initialAbortMethods["loop_test"] = {"leave_fixed_current_mode", "return_to_normal"};
  script().choices = {3};
  // Aborts inside the abort methods do not end them: each runs to its end.
  script().aborts = {{"Delay", 1}, {"Acknowledge", 3}};
  const Lines calls = run("loop_test");
  EXPECT_EQ(builtinCalls(calls, {"AbortMethods", "Send", "Acknowledge"}),
            (Lines{"CreateMethodContext(#, \"loop_test\")", kWarnShown, "AbortMethods",
                   "CreateMethodContext(#, \"leave_fixed_current_mode\")", "Send(40, #)",
                   kNoteShown, "CreateMethodContext(#, \"return_to_normal\")", kNoteShown,
                   "CreateMethodContext(#, \"return_to_normal\")", kNoteShown, "AbortMethods"}));
  // Each method is looked up by its list reference before it runs, and again after the last.
  Lines lookups;
  // Keeps the item-collection lookups and FindMethod calls, stripped to the call itself.
  for (const std::string& line : calls)
    if (line.find("IItemCollection#") == 0 || line.find(".FindMethod(") != std::string::npos)
      lookups.push_back(line.substr(line.find('.') + 1));
  // References #25 and #30 both resolve to IItem#26 and IMethod#26: the model item is shared and
  // only the references differ.
  EXPECT_EQ(lookups, (Lines{"Item(IItemRef#11 \"leave_fixed_current_mode\"/4) -> IItem#12",
                            "Item(IItemRef#25 \"return_to_normal\"/4) -> IItem#26",
                            "Item(IItemRef#30 \"return_to_normal\"/4) -> IItem#26",
                            "FindMethod(IItemRef#11 \"leave_fixed_current_mode\"/4) -> IMethod#12",
                            "FindMethod(IItemRef#25 \"return_to_normal\"/4) -> IMethod#26",
                            "FindMethod(IItemRef#30 \"return_to_normal\"/4) -> IMethod#26"}));
}

// An unresolvable analog value is reported where the body names it, and the builtin gets
// "!Nothing!".
TEST_F(OutputBodiesTest, UnresolvableAnalogValueIsReportedAtEachUse) {
  // Location prefix of each error message; the two numbers after it differ with the place in the
  // body that names the value.
  const std::string at = "00\\\\03\\\\0702\\\\CMN7_2:";
  const std::string nothing = ": reference evaluates to Nothing";
  const std::string notCollection = ": reference must evaluate to collections";
  // Which link of dynamic_variables[1].ANALOG_VALUE is broken: the collection's member, the array
  // element, or the array itself.
  enum class Break { Member, Element, Array };
  struct Case {
    Break broken;
    std::int32_t choice;
    std::string use;  // the builtin call that receives the name
    Lines errors;
  };
  // A broken element gives "must evaluate to collections" instead of "Nothing". A broken array
  // reports no error, yet the builtin still gets !Nothing!. Each case lists three errors, one per
  // use along its path.
  const Case cases[] = {
      {Break::Member,
       0,
       "AssignFloat(\"!Nothing!\", 4)",
       {at + "  64, 85" + nothing, at + " 107, 90" + nothing, at + " 435, 69" + nothing}},
      {Break::Member,
       1,
       "AssignFloat(\"!Nothing!\", 20)",
       {at + "  68, 85" + nothing, at + " 107, 90" + nothing, at + " 435, 69" + nothing}},
      {Break::Member,
       2,
       "GetDevVarValue(\"Output\", [], \"!Nothing!\")",
       {at + "  73,109" + nothing, at + " 107, 90" + nothing, at + " 435, 69" + nothing}},
      {Break::Element,
       0,
       "AssignFloat(\"!Nothing!\", 4)",
       {at + "  64, 79" + notCollection, at + " 107, 84" + notCollection,
        at + " 435, 63" + notCollection}},
      {Break::Array, 0, "AssignFloat(\"!Nothing!\", 4)", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use);
    // Both items are cleared and recomputed first so a break left by the previous case does not
    // carry into this one.
    refhost::Session& s = session;
    s.clearAttributes("meas_var", ItemKind::Collection);
    s.computeCollection("meas_var");
    s.clearAttributes("dynamic_variables", ItemKind::Array);
    s.computeArray("dynamic_variables");
    // Clearing again after computing leaves meas_var without its computed attributes, so the
    // member lookup fails.
    if (c.broken == Break::Member) s.clearAttributes("meas_var", ItemKind::Collection);
    if (c.broken == Break::Array) s.clearAttributes("dynamic_variables", ItemKind::Array);
    // Element 1 of the array is made to refer to manu_mode, a variable, so the element does not
    // resolve to a collection.
    if (c.broken == Break::Element) {
      host::Ref<host::IArrayElement> element = host::create<host::IArrayElement>();
      element->SetIndex(1);
      element->SetRef(model::makeRef("manu_mode", ItemKind::Variable));
      host::Ref<host::IArrayElementList> elements = host::create<host::IArrayElementList>();
      elements->Add(element, 0, 0);
      s.object<host::IArray>("dynamic_variables", ItemKind::Array)->SetElements(elements);
    }
    s.clearErrors();
    script() = {};
    script().choices = {c.choice, 3};
    const Lines calls = builtinCalls(run("loop_test"), {"AssignFloat", "GetDevVarValue"});
    // calls[0] is the CreateMethodContext line, so calls[1] is the body's first use of the value.
    EXPECT_EQ(calls[1], c.use);
    // The last use is the assignment of 0 by the abort method run at End, which meets the same
    // broken reference.
    EXPECT_EQ(calls.back(), "AssignFloat(\"!Nothing!\", 0)");
    EXPECT_EQ(s.errors(), c.errors);
  }
}

}  // namespace
}  // namespace methods_test
