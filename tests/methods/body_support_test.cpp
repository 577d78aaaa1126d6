#include "methods/body_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "method_run.h"

namespace methods_test {
namespace {

using host::ItemKind;
using platform::VarType;

// A body run of its own, outside any body, to drive the shared steps directly.
class BodySupportTest : public MethodRunTest {
 protected:
  static constexpr methods::Local kLocals[] = {
      methods::chars("status", 3),    methods::integer("rc"),
      methods::identifiers("var_id"), methods::chars("disp_string1", 60),
      methods::integer("slen1", 60),
  };
  using ShortBody = methods::Body<kLocals>;

  // Starts recording after the body's start.
  Lines record(const std::function<void(ShortBody&)>& steps) {
    ShortBody body(run);
    session.recorder().clear();
    session.recorder().start();
    steps(body);
    session.recorder().stop();
    return unnumberedCollections(session.recorder().lines());
  }

  model::Context context{session.kernel(), session.componentModel()};
  std::string name = "meth_manu_mode_mgl";
  host::Ref<host::IMethod> obj = session.object<host::IMethod>(name, ItemKind::Method);
  platform::VariantBool inAbort = platform::kFalse;
  methods::Run run{context, name, obj, inAbort};
};

TEST_F(BodySupportTest, TheWaitSendsCommand0OncePerPassWhileTheDeviceDoesNotAnswer) {
  struct Case {
    std::vector<std::int32_t> commStatus;  // after each send
    int passes;
  };
  const Case cases[] = {{{0}, 1}, {{-3, -3, 0}, 3}, {{-3, 2}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passes);
    script() = {};
    for (std::int32_t status : c.commStatus) script().replies.push_back({{0, 0, 0}, status});
    Lines expected;
    for (int pass = 0; pass < c.passes; ++pass) {
      const std::string b = "IMethodBuiltins#1.";
      expected = expected + Lines{
                                b + "Send(0, IMethodCharArray#2) -> 0",
                                b + "IsAborting -> 0",
                                b + "SetLocals(Collection)",
                                b + "Delay(2, \"Please wait|de|Bitte warten\", [])",
                                b + "IsAborting -> 0",
                                b + "LastCommStatus -> " + std::to_string(c.commStatus[pass]),
                            };
    }
    EXPECT_EQ(record([](ShortBody& body) { EXPECT_TRUE(body.waitForDevice()); }), expected);
  }
}

TEST_F(BodySupportTest, TheHostSeesTheLiveLocalsInDeclarationOrder) {
  record([&](ShortBody& body) {
    body.setLocals();
    const host::Ref<platform::Collection>& locals = contexts().back()->locals();
    ASSERT_EQ(locals->Count(), 5);
    const VarType types[] = {VarType::Object, VarType::I4ByRef, VarType::I4ArrayByRef,
                             VarType::Object, VarType::I4ByRef};
    for (std::int32_t i = 1; i <= 5; ++i) EXPECT_EQ(locals->Item(i).type(), types[i - 1]);
    EXPECT_EQ(locals->Item("status"), platform::Variant::object(body.chars<"status">()));
    EXPECT_EQ(locals->Item("slen1").asI4ByRef(), 60);
    // The host may change the locals it was handed.
    locals->Item("rc").asI4ByRef() = 7;
    locals->Item("var_id").asI4ArrayByRef()[0] = 185;
    EXPECT_EQ(body.integer<"rc">(), 7);
    EXPECT_EQ(body.identifiers<"var_id">(), host::IdentifierList{185});

    const auto view = body.view<"rc", "status">();
    body.setLocals();
    const host::Ref<platform::Collection>& narrowed = contexts().back()->locals();
    ASSERT_EQ(narrowed->Count(), 2);
    EXPECT_EQ(narrowed->Item(1), narrowed->Item("rc"));
    EXPECT_EQ(narrowed->Item(2), narrowed->Item("status"));
  });
}

TEST_F(BodySupportTest, StatusHandlingSequencesPairEachSettingWithItsTransmitterTwin) {
  struct Case {
    std::span<const methods::StatusAction> sequence;
    Lines calls;
  };
  const Case cases[] = {
      {methods::kIgnoreStatusAndCommErrors,
       {"SetResponseCodeAction(0)", "SetDeviceStatusAction(255, 0)", "SetCommStatusAction(127, 0)",
        "SetXmtrCommStatusAction(127, 0)", "SetXmtrDeviceStatusAction(255, 0)",
        "SetXmtrResponseCodeAction(0)"}},
      {methods::kAbortOnCommErrors,
       {"SetCommStatusAction(127, 1)", "SetResponseCodeAction(0)", "SetDeviceStatusAction(255, 0)",
        "SetCommStatusAction(255, 1)", "SetNoDeviceAction(1)", "SetXmtrCommStatusAction(127, 1)",
        "SetXmtrDeviceStatusAction(255, 0)", "SetXmtrResponseCodeAction(0)",
        "SetXmtrCommStatusAction(255, 1)", "SetXmtrNoDeviceAction(1)"}},
  };
  for (const Case& c : cases) {
    Lines expected;
    for (const std::string& call : c.calls) expected.push_back("IMethodBuiltins#1." + call);
    EXPECT_EQ(record([&](ShortBody& body) { body.statusHandling(c.sequence); }), expected);
  }
}

}  // namespace
}  // namespace methods_test
