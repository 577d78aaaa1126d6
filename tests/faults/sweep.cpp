#include "tests/faults/sweep.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/automation_error.h"
#include "refhost/faults.h"
#include "refhost/recorder.h"

namespace faults_test {

using refhost::FaultPlan;

std::vector<std::size_t> chosen(std::size_t count, std::size_t full) {
  std::vector<std::size_t> ns;
  if (count <= full) {
    for (std::size_t n = 1; n <= count; ++n) ns.push_back(n);
    return ns;
  }
  const std::size_t edge = full / 2;
  for (std::size_t n = 1; n <= edge; ++n) ns.push_back(n);
  const std::size_t inner = count - 2 * edge;
  for (std::size_t k = 0; k < edge; ++k) ns.push_back(edge + 1 + k * inner / edge);
  for (std::size_t n = count - edge + 1; n <= count; ++n) ns.push_back(n);
  ns.erase(std::unique(ns.begin(), ns.end()), ns.end());
  return ns;
}

namespace {

struct Run {
  std::optional<platform::AutomationError> automation;
  std::optional<std::string> other;  // any other exception
};

Run runOnce(refhost::Session& session, const Operation& op, const std::string& name) {
  Run run;
  try {
    op.run(session, name);
  } catch (const platform::AutomationError& e) {
    run.automation = e;
  } catch (const std::exception& e) {
    run.other = e.what();
  } catch (...) {
    run.other = "an exception that is no std::exception";
  }
  return run;
}

// One faulted run; returns false when a check failed (so that a broken operation is reported
// once, not for every n).
bool faulted(refhost::Session& session, const Operation& op, const std::string& name,
             FaultPlan::Fault fault, std::size_t n) {
  const std::string where = std::string(op.name) + " " + name + ", " +
                            (fault == FaultPlan::Fault::FailCall ? "call " : "lookup ") +
                            std::to_string(n);
  op.reset(session, name);
  FaultPlan plan(fault, n);
  Json atFault;
  plan.beforeFault = [&] { atFault = op.state(session, name); };
  const std::uint64_t since = refhost::nextSerial();
  plan.start();
  const Run run = runOnce(session, op, name);
  plan.stop();
  const std::uint64_t until = refhost::nextSerial();

  bool ok = true;
  const auto check = [&](bool holds, const std::string& what) {
    if (!holds) ADD_FAILURE() << where << ": " << what;
    ok = ok && holds;
  };
  check(!run.other, "raised something else: " + run.other.value_or(""));
  check(plan.firedAt().has_value(), "the fault never happened");
  if (fault == FaultPlan::Fault::FailCall) {
    check(run.automation.has_value(), "the injected failure did not reach the caller");
    if (run.automation && plan.raised())
      check(run.automation->number() == plan.raised()->number() &&
                std::string(run.automation->what()) == plan.raised()->what(),
            std::string("another failure reached the caller: ") + run.automation->what());
    const Json after = op.state(session, name);
    check(after == atFault, "the state changed after the failure:\n at the fault: " +
                                atFault.dump() + "\n afterwards:   " + after.dump());
  } else if (run.automation) {
    check(run.automation->number() == platform::error::kObjectVariableNotSet,
          std::string("a Nothing ended in another failure: ") + run.automation->what());
  }
  op.reset(session, name);
  const std::size_t leaked = refhost::liveObjects(since, until);
  check(leaked == 0, std::to_string(leaked) + " host objects made in the run are still alive");
  return ok;
}

}  // namespace

void sweep(refhost::Session& session, const Operation& op, const std::string& name,
           std::size_t full, Figures& figures) {
  op.reset(session, name);
  FaultPlan counting;
  counting.start();
  const Run clean = runOnce(session, op, name);
  counting.stop();
  if (clean.other || clean.automation) {
    ADD_FAILURE() << op.name << " " << name << " fails without a fault: "
                  << (clean.other ? *clean.other : clean.automation->what());
    return;
  }
  ++figures.runs;
  figures.calls += counting.calls();
  figures.lookups += counting.lookups();
  for (std::size_t n : chosen(counting.calls(), full)) {
    ++figures.failedCalls;
    if (!faulted(session, op, name, FaultPlan::Fault::FailCall, n)) break;
  }
  for (std::size_t n : chosen(counting.lookups(), full)) {
    ++figures.nothings;
    if (!faulted(session, op, name, FaultPlan::Fault::NothingFromLookup, n)) break;
  }
  // The item as a host has it, computed, for the items after it that read it.
  op.reset(session, name);
  runOnce(session, op, name);
}

}  // namespace faults_test
