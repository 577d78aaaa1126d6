#pragma once

// The host calls of one recorded driver operation, made again on other reference-host objects
// with no driver code in between: what the operation costs the host, the floor below which no
// driver of this description can go.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <typeinfo>
#include <vector>

#include "refhost/recorder.h"

namespace refhost {

namespace replay {

class Step;

// Where a replay keeps one object between calls: a counted reference in the interface that the
// calls use it through.
class SlotBase {
 public:
  virtual ~SlotBase() = default;
  virtual void clear() noexcept = 0;
  virtual Unknown* unknown() const noexcept = 0;
  virtual const std::type_info& type() const noexcept = 0;
};

template <class I>
class Slot final : public SlotBase {
 public:
  using Interface = I;

  void clear() noexcept override { ref.reset(); }
  Unknown* unknown() const noexcept override {
    return ref ? static_cast<Unknown*>(ref.get()) : nullptr;
  }
  const std::type_info& type() const noexcept override { return typeid(I); }

  Ref<I> ref;
};

}  // namespace replay

// An object the operation received from its caller (kernel, component model, the item's own
// object, command and relation lists), in the interface it received it through.
class ReplayRoot {
 public:
  template <class I>
  ReplayRoot(const Ref<I>& object)  // NOLINT: roots are written as the references themselves
      : identity_(object ? static_cast<const Unknown*>(object.get()) : nullptr),
        source_(&object),
        type_(&typeid(I)),
        bind_(&bindAs<I>),
        makeSlot_(&makeSlotOf<I>) {}

 private:
  friend class Replay;
  friend class ReplayBuilder;
  template <class I>
  static void bindAs(replay::SlotBase& slot, const void* source) {
    static_cast<replay::Slot<I>&>(slot).ref = *static_cast<const Ref<I>*>(source);
  }
  template <class I>
  static std::unique_ptr<replay::SlotBase> makeSlotOf() {
    return std::make_unique<replay::Slot<I>>();
  }

  const Unknown* identity_;
  const void* source_;
  const std::type_info* type_;
  void (*bind_)(replay::SlotBase&, const void*);
  std::unique_ptr<replay::SlotBase> (*makeSlot_)();
};

// A compiled replay. Objects that the recorded operation created are created afresh through the
// class registry before their first call, as the driver creates them; objects that calls
// returned are taken from the replayed calls' results; collections that the driver handed over
// are passed as they were; objects read out of a returned collection are read out of the
// replayed one. A call that raised is expected to raise again. The replay is bound to one thread
// at a time (its objects are, like the driver's).
class Replay {
 public:
  // The calls `recorder` holds, with `roots` the operation's arguments as they were recorded.
  // Raises std::invalid_argument for a call or an object it cannot replay.
  static Replay compile(const CallRecorder& recorder, std::initializer_list<ReplayRoot> roots);

  Replay(Replay&&) noexcept;
  Replay& operator=(Replay&&) noexcept;
  ~Replay();

  // Makes the calls again with `roots` in place of the recorded ones (same order, same
  // interfaces). Each object the run obtained is released after the last call that uses it.
  void run(std::initializer_list<ReplayRoot> roots);

  // A run that makes no host call but walks the same steps with the same arguments: what the
  // replay itself costs on top of the host's work.
  void dryRun(std::initializer_list<ReplayRoot> roots);

  // Calls replayed per run.
  std::size_t calls() const noexcept { return calls_; }

 private:
  Replay();
  friend class ReplayBuilder;
  template <class Each>
  void walk(std::initializer_list<ReplayRoot> roots, Each each);

  // Slots filled during a run (cleared after it), slots that hold the same object in every run.
  std::vector<std::unique_ptr<replay::SlotBase>> slots_;
  std::vector<std::unique_ptr<replay::SlotBase>> constants_;
  std::vector<std::unique_ptr<replay::Step>> steps_;
  // After step i, the slots releases_[releaseBegin_[i]] up to releases_[releaseBegin_[i + 1]]
  // are released: their objects are not used again.
  std::vector<replay::SlotBase*> releases_;
  std::vector<std::size_t> releaseBegin_{0};
  // Per root: its slot (none when no call used it) and its interface.
  std::vector<std::pair<replay::SlotBase*, const std::type_info*>> roots_;
  std::size_t calls_ = 0;
};

}  // namespace refhost
