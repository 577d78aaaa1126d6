#include "refhost/faults.h"

#include <gtest/gtest.h>

#include "fake_model.h"
#include "refhost/objects.h"
#include "refhost/session.h"

namespace refhost {
namespace {

using host::ItemKind;

class FaultPlanTest : public ::testing::Test {
 protected:
  FaultPlanTest() : session(platform::make<testing::FakeModel>()) { session.prepare(); }

  // Three calls, the second a lookup: SetLabel, FindVariable, Label on what was found.
  std::string threeCalls() {
    Ref<host::IVariable> alpha = session.object<host::IVariable>("alpha", ItemKind::Variable);
    alpha->SetLabel("set before");
    Ref<host::IVariable> found =
        session.kernel()->FindVariable(model::makeRef("beta", ItemKind::Variable));
    return found->Label();
  }
  std::string labelOfAlpha() {
    return impl<Variable>(session.object<host::IVariable>("alpha", ItemKind::Variable))
        ->label()
        .value_or("(never set)");
  }

  Session session;
};

// Calls are counted from 1 only while the plan is active; the planned call fails with the
// injected error naming it, after what the earlier calls did has happened.
TEST_F(FaultPlanTest, TheNthCallFailsAfterTheEarlierOnesTookEffect) {
  {
    FaultPlan counting;
    threeCalls();  // not counted: no plan active
    counting.start();
    threeCalls();
    counting.stop();
    EXPECT_EQ(counting.calls(), 4u);  // model::makeRef's Init is a host call too
    EXPECT_EQ(counting.lookups(), 1u);
    EXPECT_FALSE(counting.firedAt());
  }
  struct Case {
    std::size_t n;
    const char* at;
    const char* alpha;  // alpha's label when the fault happened
  };
  for (const Case& c :
       {Case{1, "IVariable.SetLabel", "(never set)"}, Case{3, "IKernel.FindVariable", "set before"},
        Case{4, "IVariable.Label", "set before"}}) {
    impl<Variable>(session.object<host::IVariable>("alpha", ItemKind::Variable))->clearAttributes();
    FaultPlan plan(FaultPlan::Fault::FailCall, c.n);
    std::string seen;
    plan.beforeFault = [&] { seen = labelOfAlpha(); };
    plan.start();
    try {
      threeCalls();
      ADD_FAILURE() << "no failure at call " << c.n;
    } catch (const platform::AutomationError& e) {
      ASSERT_TRUE(plan.raised());
      EXPECT_EQ(e.number(), FaultPlan::kInjectedError);
      EXPECT_EQ(e.what(), std::string(plan.raised()->what()));
      EXPECT_EQ(e.source(), c.at);
    }
    EXPECT_EQ(plan.firedAt(), c.at);
    EXPECT_EQ(seen, c.alpha);
  }
}

TEST_F(FaultPlanTest, TheNthLookupAnswersNothing) {
  FaultPlan plan(FaultPlan::Fault::NothingFromLookup, 1);
  plan.start();
  // The lookup answers Nothing; the call through it is what fails.
  EXPECT_EQ(platform::AutomationError::objectNotSet().number(), [&] {
    try {
      threeCalls();
    } catch (const platform::AutomationError& e) {
      return e.number();
    }
    return 0;
  }());
  EXPECT_EQ(plan.firedAt(), "IKernel.FindVariable");
  EXPECT_FALSE(plan.raised());
  EXPECT_EQ(plan.lookups(), 1u);
}

TEST(LiveObjects, CountsWhatLivesAndWasMadeSinceASerial) {
  registerClasses();
  const std::uint64_t mark = nextSerial();
  const std::size_t before = liveObjects();
  {
    Ref<host::IVariable> a = host::create<host::IVariable>();
    Ref<host::IItemRef> b = host::create<host::IItemRef>();
    EXPECT_GE(liveObjects(mark), 2u);  // a variable makes a type descriptor of its own
    EXPECT_EQ(liveObjects(), before + liveObjects(mark));
  }
  EXPECT_EQ(liveObjects(mark), 0u);
  EXPECT_EQ(liveObjects(), before);
}

}  // namespace
}  // namespace refhost
