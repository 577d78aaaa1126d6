#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/automation_error.h"

namespace refhost {

// Faults the reference host makes at the driver's calls, as any host may: the n-th call fails
// with an AutomationError, or the n-th lookup (the kernel's Find operations, IItemCollection.Item)
// answers Nothing. Calls are counted from 1 while the plan is active on the thread (start() to
// stop(), one plan at a time, like the call recorder); a host call made inside another host
// call's work is part of that call and is not counted. A plan without a fault only counts.
class FaultPlan {
 public:
  enum class Fault { None, FailCall, NothingFromLookup };

  // The number of the AutomationError a failing call raises; its description names the call.
  static constexpr std::int32_t kInjectedError = static_cast<std::int32_t>(0x800A03E7);

  FaultPlan() = default;
  FaultPlan(Fault fault, std::size_t n) : fault_(fault), n_(n) {}
  ~FaultPlan();
  FaultPlan(const FaultPlan&) = delete;
  FaultPlan& operator=(const FaultPlan&) = delete;

  void start();
  void stop();
  static FaultPlan* active() noexcept;

  // Calls and lookups counted so far.
  std::size_t calls() const noexcept { return calls_; }
  std::size_t lookups() const noexcept { return lookups_; }
  // The planned fault happened: "IKernel.FindVariable" (the call that failed or answered
  // Nothing), and for a failed call the error it raised.
  const std::optional<std::string>& firedAt() const noexcept { return firedAt_; }
  const std::optional<platform::AutomationError>& raised() const noexcept { return raised_; }

  // Runs just before the planned fault takes effect, when every earlier call has had its effect:
  // what the host holds then is what the driver's earlier calls left.
  std::function<void()> beforeFault;

  // One host call, for the reference-host objects: counts it on entry (raising the planned
  // failure there) and tells a lookup whether to answer Nothing.
  class Scope {
   public:
    Scope(const char* iface, const char* op, bool lookup);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    bool answerNothing() const noexcept { return nothing_; }

   private:
    FaultPlan* plan_ = nullptr;
    bool nothing_ = false;
  };

 private:
  void enter(const char* iface, const char* op, bool lookup, bool& nothing);
  void fire(const char* iface, const char* op);

  Fault fault_ = Fault::None;
  std::size_t n_ = 0;
  std::size_t calls_ = 0;
  std::size_t lookups_ = 0;
  int depth_ = 0;
  std::optional<std::string> firedAt_;
  std::optional<platform::AutomationError> raised_;
};

}  // namespace refhost
