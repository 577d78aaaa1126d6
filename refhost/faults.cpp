#include "refhost/faults.h"

namespace refhost {
namespace {

thread_local FaultPlan* activePlan = nullptr;

}  // namespace

FaultPlan::~FaultPlan() {
  stop();
}

void FaultPlan::start() {
  activePlan = this;
}

void FaultPlan::stop() {
  if (activePlan == this) activePlan = nullptr;
}

FaultPlan* FaultPlan::active() noexcept {
  return activePlan;
}

void FaultPlan::fire(const char* iface, const char* op) {
  firedAt_ = std::string(iface) + "." + op;
  if (beforeFault) beforeFault();
}

void FaultPlan::enter(const char* iface, const char* op, bool lookup, bool& nothing) {
  if (depth_ > 0) return;
  ++calls_;
  if (lookup) ++lookups_;
  if (fault_ == Fault::FailCall && calls_ == n_) {
    fire(iface, op);
    raised_.emplace(kInjectedError, "injected failure of call " + std::to_string(n_), *firedAt_);
    throw *raised_;
  }
  if (fault_ == Fault::NothingFromLookup && lookup && lookups_ == n_) {
    fire(iface, op);
    nothing = true;
  }
}

FaultPlan::Scope::Scope(const char* iface, const char* op, bool lookup) {
  FaultPlan* plan = activePlan;
  if (!plan) return;
  plan->enter(iface, op, lookup, nothing_);
  plan_ = plan;
  ++plan_->depth_;
}

FaultPlan::Scope::~Scope() {
  if (plan_) --plan_->depth_;
}

}  // namespace refhost
