// The sweep itself: it must see a leak, a swallowed or changed error and a rollback.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "refhost/objects.h"
#include "tests/faults/sweep.h"
#include "tests/refhost/fake_model.h"

namespace faults_test {
namespace {

using host::ItemKind;
using host::Ref;
using refhost::Session;

Ref<host::IVariable> alpha(Session& s) {
  return s.object<host::IVariable>("alpha", ItemKind::Variable);
}

// An operation that sets alpha's label, then does `rest`; its state is alpha's label.
Operation faulty(std::function<void(Session&)> rest) {
  return {"faulty", ItemKind::Variable,
          [rest](Session& s, const std::string&) {
            alpha(s)->SetLabel("set");
            rest(s);
          },
          [](Session& s, const std::string&) {
            return Json(refhost::impl<refhost::Variable>(alpha(s))->label().value_or("never"));
          },
          [](Session& s, const std::string&) { s.clearAttributes("alpha", ItemKind::Variable); }};
}

// Static: EXPECT_NONFATAL_FAILURE takes no local variables.
Session& session() {
  static Session s(platform::make<refhost::testing::FakeModel>());
  return s;
}

std::vector<Ref<host::IItemRef>>& kept() {
  static std::vector<Ref<host::IItemRef>> refs;
  return refs;
}

void sweepOf(const Operation& op) {
  Figures figures;
  sweep(session(), op, "alpha", 10, figures);
}

TEST(SweepSelfTest, ItSeesWhatADriverMustNotDo) {
  session().prepare();
  sweepOf(faulty([](Session& s) { alpha(s)->Label(); }));  // a sound operation: no failure

  EXPECT_NONFATAL_FAILURE(sweepOf(faulty([](Session& s) {
                            Ref<host::IItemRef> ref = host::create<host::IItemRef>();
                            ref->Init("kept", 0);
                            kept().push_back(ref);  // as if a reference were never released
                            alpha(s)->Label();
                          })),
                          "host objects made in the run are still alive");
  kept().clear();
  EXPECT_NONFATAL_FAILURE(sweepOf(faulty([](Session& s) {
                            try {
                              alpha(s)->Label();
                            } catch (const platform::AutomationError&) {
                            }
                          })),
                          "the injected failure did not reach the caller");
  EXPECT_NONFATAL_FAILURE(sweepOf(faulty([](Session& s) {
                            try {
                              alpha(s)->Label();
                            } catch (const platform::AutomationError&) {
                              throw platform::AutomationError(platform::error::kFail, "other");
                            }
                          })),
                          "another failure reached the caller");
  EXPECT_NONFATAL_FAILURE(sweepOf(faulty([](Session& s) {
                            try {
                              alpha(s)->Label();
                            } catch (...) {
                              s.clearAttributes("alpha", ItemKind::Variable);
                              throw;
                            }
                          })),
                          "the state changed after the failure");
}

}  // namespace
}  // namespace faults_test
