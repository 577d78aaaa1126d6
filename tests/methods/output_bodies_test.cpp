#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/dd_data_model.h"
#include "refhost/objects.h"
#include "refhost/session.h"

namespace {

using Lines = std::vector<std::string>;
using platform::VarType;

class OutputBodiesTest : public ::testing::Test {
 protected:
  OutputBodiesTest() : session(platform::make<driver::DDDataModel>()) { session.prepare(); }

  // The host calls of one ExecuteMethodBody.
  Lines run(const std::string& name, platform::VariantBool inAbort = platform::kFalse) {
    session.recorder().clear();
    session.recorder().start();
    session.executeMethod(name, inAbort);
    session.recorder().stop();
    return session.recorder().lines();
  }

  refhost::MethodScript& script() { return session.methodScript(); }

  refhost::Session session;
};

const std::string kNote =
    "NOTE-Loop may be returned to automatic control"
    "|fr|NOTA- La boucle peut être remise en mode automatique"
    "|de|HINWEIS- Autom. Steuerg ev. wieder einschalten"
    "|kt|.b.NOTE - .e.ru-puwo o-tokonntoro-runi modositekudasai";

TEST_F(OutputBodiesTest, ReturnToNormalOnlyShowsTheNote) {
  EXPECT_EQ(run("return_to_normal"),
            (Lines{
                "IMethodCharArray#1.SetSize(60)",
                "IComponentModel#2.CreateMethodContext(IMethod#3, \"return_to_normal\") -> "
                "IMethodBuiltins#4",
                "IMethodBuiltins#4.GetDictionaryString(" + refhost::quoted(kNote) +
                    ") -> \"NOTE-Loop may be returned to automatic control\"",
                "IMethodCharArray#1.SetText(\"NOTE-Loop may be returned to automatic control\")",
                "IMethodBuiltins#4.SetLocals(Collection#5)",
                "IMethodCharArray#1.Text -> \"NOTE-Loop may be returned to automatic control\"",
                "IMethodBuiltins#4.Acknowledge(\"NOTE-Loop may be returned to automatic "
                "control\", []) -> 0",
                "IMethodBuiltins#4.IsAborting -> 0",
            }));

  // The locals handed over: the array itself, the integer by reference, keyed by DD name.
  const auto& contexts =
      refhost::impl<refhost::ComponentModel>(session.componentModel())->methodContexts();
  ASSERT_EQ(contexts.size(), 1u);
  const host::Ref<platform::Collection>& locals = contexts[0]->locals();
  ASSERT_EQ(locals->Count(), 2);
  EXPECT_EQ(locals->Item("disp_string1").type(), VarType::Object);
  EXPECT_EQ(locals->Item(1), locals->Item("disp_string1"));
  EXPECT_EQ(locals->Item("slen1").type(), VarType::I4ByRef);
  EXPECT_EQ(locals->Item(2), locals->Item("slen1"));
}

TEST_F(OutputBodiesTest, AnAbortWithAnEmptyAbortListTakesTheListTwiceAndReturns) {
  script().aborts = {{"Acknowledge", 1}};
  Lines calls = run("return_to_normal");
  EXPECT_EQ(
      Lines(calls.end() - 3, calls.end()),
      (Lines{"IMethodBuiltins#4.IsAborting -> -1", "IMethodBuiltins#4.AbortMethods -> Collection#6",
             "IMethodBuiltins#4.AbortMethods -> Collection#6"}));
}

}  // namespace
