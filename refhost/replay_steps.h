#pragma once

// The pieces of a compiled replay (refhost/replay.h): the steps one run makes, the arguments each
// call passes, and the builder that turns a recording into steps.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "refhost/replay.h"

namespace refhost {

class ReplayBuilder;

namespace replay {

class Step {
 public:
  virtual ~Step() = default;
  virtual void run() = 0;
  // Everything run() does but the host's work: the step's own cost, for measuring the replay.
  virtual void dry() {}
};

// Keeps the compiler from dropping the read of a value nobody uses.
template <class T>
inline void keep(const T& value) {
  asm volatile("" : : "r"(&value) : "memory");
}

[[noreturn]] inline void unreplayable(const std::string& what) {
  throw std::invalid_argument("cannot replay: " + what);
}

template <class I>
concept Creatable = requires {
  host::CreatableClass<I>::clsid;
};

// A new object of the class that implements I, made through the class registry.
template <class I>
class CreateStep final : public Step {
 public:
  explicit CreateStep(Slot<I>* to) : to_(to) {}
  void run() override { to_->ref = host::create<I>(); }

 private:
  Slot<I>* to_;
};

// Another interface of an object the run already holds.
template <class I>
class QueryStep final : public Step {
 public:
  QueryStep(const SlotBase* from, Slot<I>* to) : from_(from), to_(to) {}
  void run() override {
    Unknown* object = from_->unknown();
    to_->ref = object ? Ref<I>(static_cast<I*>(object->QueryInterface(I::iid))) : Ref<I>();
  }

 private:
  const SlotBase* from_;
  Slot<I>* to_;
};

// The object at a 1-based position of a collection a call returned.
template <class I>
class ExtractStep final : public Step {
 public:
  ExtractStep(const Slot<platform::Collection>* from, std::int32_t position, Slot<I>* to)
      : from_(from), position_(position), to_(to) {}
  void run() override { to_->ref = from_->ref->Item(position_).asObject().template query<I>(); }

 private:
  const Slot<platform::Collection>* from_;
  std::int32_t position_;
  Slot<I>* to_;
};

// One argument of a replayed call, as recorded. Out-parameters start from the recorded value
// (or zero when the recording shows none) on every run.
template <class P>
struct Arg;

template <class T>
T parsed(const TraceValue& value) {
  using Kind = TraceValue::Kind;
  if constexpr (std::is_same_v<T, std::string>) {
    if (value.kind != Kind::String) unreplayable("a string argument recorded as " + value.format());
    return value.text;
  } else if constexpr (std::is_same_v<T, platform::Variant>) {
    if (value.kind != Kind::Variant) unreplayable("a variant recorded as " + value.format());
    return value.variant;
  } else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
    if (value.kind != Kind::List) unreplayable("a list recorded as " + value.format());
    std::vector<std::int32_t> out;
    for (const TraceValue& item : value.items) out.push_back(parsed<std::int32_t>(item));
    return out;
  } else if constexpr (std::is_same_v<T, float>) {
    if (value.kind != Kind::Number) unreplayable("a number recorded as " + value.format());
    return std::strtof(value.text.c_str(), nullptr);
  } else {
    static_assert(std::is_integral_v<T>, "an argument type the replay does not know");
    if (value.kind != Kind::Number) unreplayable("a number recorded as " + value.format());
    return static_cast<T>(std::strtoll(value.text.c_str(), nullptr, 10));
  }
}

template <class T>
struct Arg {
  T value;
  T get() const { return value; }
};

// A text argument: the recorded text, passed as a view of it.
template <>
struct Arg<std::string_view> {
  std::string value;
  std::string_view get() const { return value; }
};

template <class T>
struct Arg<const T&> {
  T value;
  const T& get() const { return value; }
};

template <class I>
struct Arg<const Ref<I>&> {
  Slot<I>* slot;
  Ref<I> nothing;
  const Ref<I>& get() const { return slot ? slot->ref : nothing; }
};

template <class T>
struct Arg<T&> {
  T initial;
  T current;
  T& get() {
    current = initial;
    return current;
  }
};

// Non-const references are out-parameters.
template <class P>
inline constexpr bool kIsOut =
    std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

template <class T>
struct RefTarget {
  static constexpr bool isRef = false;
  using slot = std::nullptr_t;
};
template <class I>
struct RefTarget<Ref<I>> {
  static constexpr bool isRef = true;
  using type = I;
  using slot = Slot<I>*;
};

template <auto Method>
class CallStep;

// A recorded call of Method on the object in the receiver's slot, with the recorded arguments;
// an object result goes to its slot.
template <class R, class C, class... P, R (C::*Method)(P...)>
class CallStep<Method> final : public Step {
 public:
  CallStep(ReplayBuilder& builder, const TraceCall& call);

  void run() override {
    try {
      invoke(std::index_sequence_for<P...>{});
    } catch (const platform::AutomationError&) {
      if (!raises_) throw;
    }
  }
  void dry() override { keepAll(std::index_sequence_for<P...>{}); }

 private:
  template <std::size_t... K>
  void keepAll(std::index_sequence<K...>) {
    keep(receiver_->ref);
    (keep(std::get<K>(args_).get()), ...);
  }

  template <std::size_t... K>
  static std::tuple<Arg<P>...> arguments(ReplayBuilder& builder, const TraceCall& call,
                                         std::index_sequence<K...>);

  template <std::size_t... K>
  void invoke(std::index_sequence<K...>) {
    C* receiver = receiver_->ref.get();
    if constexpr (RefTarget<R>::isRef) {
      R result = (receiver->*Method)(std::get<K>(args_).get()...);
      if (result_) result_->ref = std::move(result);
    } else {
      (receiver->*Method)(std::get<K>(args_).get()...);
    }
  }

  Slot<C>* receiver_;
  std::tuple<Arg<P>...> args_;
  typename RefTarget<R>::slot result_ = nullptr;
  bool raises_;
};

using StepMaker = std::unique_ptr<Step> (*)(ReplayBuilder&, const TraceCall&);

// The maker of the step for "IVariable.SetLabel" and every other interface operation the driver
// may call; nullptr for a name it does not know.
StepMaker stepMaker(std::string_view interfaceAndOperation);

template <auto Method>
std::unique_ptr<Step> makeCall(ReplayBuilder& builder, const TraceCall& call) {
  return std::make_unique<CallStep<Method>>(builder, call);
}

}  // namespace replay

// Turns a recording into the steps of a Replay, one call after another.
class ReplayBuilder {
 public:
  ReplayBuilder(const CallRecorder& recorder, Replay& replay);

  void root(const ReplayRoot& root);
  void add(const TraceCall& call, std::size_t position);
  // Releases each object after the last call that uses it, as the driver releases its own.
  void finish();

  // The slot of the receiver or of an object argument (nullptr for Nothing). The first use of an
  // object that is not a root adds the step that obtains it.
  template <class I>
  replay::Slot<I>* use(const TraceValue& value) {
    if (value.kind == TraceValue::Kind::Nothing) return nullptr;
    return use<I>(value.text);
  }
  template <class I>
  replay::Slot<I>* use(const std::string& label);
  // The slot an object result goes to (nullptr for Nothing).
  template <class I>
  replay::Slot<I>* result(const std::optional<TraceValue>& value);

  template <class P>
  replay::Arg<P> argument(const TraceCall& call, std::size_t index);

 private:
  static int numberIn(const std::string& label);
  // The slot of an object in an interface, noted as used by the call being added.
  replay::SlotBase* find(int number, const std::type_info& type);
  void touch(replay::SlotBase* slot) { lastUse_[slot] = position_; }
  template <class I>
  replay::Slot<I>* newSlot(int number, bool constant = false);
  // A collection this call passes: the copy its view holds. A returned collection holding the
  // object: its number and the object's 1-based position.
  const CallRecorder::CollectionView* passedCollection(int number) const;
  std::optional<std::pair<int, std::int32_t>> returnedHolder(int number) const;
  bool madeByDriver(int number) const;

  const CallRecorder& recorder_;
  Replay& replay_;
  std::size_t position_ = 0;  // of the call being added
  std::map<int, std::vector<replay::SlotBase*>> slots_;
  std::map<replay::SlotBase*, std::size_t> lastUse_;  // the position of the last call using it
  std::vector<std::size_t> callSteps_;                // by call position: its step
};

template <class I>
replay::Slot<I>* ReplayBuilder::newSlot(int number, bool constant) {
  auto owned = std::make_unique<replay::Slot<I>>();
  replay::Slot<I>* slot = owned.get();
  (constant ? replay_.constants_ : replay_.slots_).push_back(std::move(owned));
  slots_[number].push_back(slot);
  if (!constant) touch(slot);
  return slot;
}

template <class I>
replay::Slot<I>* ReplayBuilder::use(const std::string& label) {
  const int number = numberIn(label);
  if (auto* known = find(number, typeid(I))) return static_cast<replay::Slot<I>*>(known);
  auto others = slots_.find(number);
  if (others != slots_.end() && !others->second.empty()) {
    replay::SlotBase* from = others->second.front();
    touch(from);
    replay::Slot<I>* slot = newSlot<I>(number);
    replay_.steps_.push_back(std::make_unique<replay::QueryStep<I>>(from, slot));
    return slot;
  }
  if (const auto* view = passedCollection(number)) {
    replay::Slot<I>* slot = newSlot<I>(number, true);
    slot->ref = view->copy.template query<I>();
    if (!slot->ref) replay::unreplayable(label + " is a collection");
    return slot;
  }
  if (auto holder = returnedHolder(number)) {
    auto* from = static_cast<replay::Slot<platform::Collection>*>(
        find(holder->first, typeid(platform::Collection)));
    replay::Slot<I>* slot = newSlot<I>(number);
    replay_.steps_.push_back(std::make_unique<replay::ExtractStep<I>>(from, holder->second, slot));
    return slot;
  }
  if (madeByDriver(number)) {
    if constexpr (replay::Creatable<I>) {
      replay::Slot<I>* slot = newSlot<I>(number);
      replay_.steps_.push_back(std::make_unique<replay::CreateStep<I>>(slot));
      return slot;
    }
    replay::unreplayable(label + ": made during the operation, but of no creatable class");
  }
  replay::unreplayable(label + ": neither a root, a result, a creation nor a collection entry");
}

template <class I>
replay::Slot<I>* ReplayBuilder::result(const std::optional<TraceValue>& value) {
  if (!value ||
      (value->kind != TraceValue::Kind::Object && value->kind != TraceValue::Kind::ItemRef))
    return nullptr;
  const int number = numberIn(value->text);
  if (auto* known = find(number, typeid(I))) return static_cast<replay::Slot<I>*>(known);
  return newSlot<I>(number);
}

template <class P>
replay::Arg<P> ReplayBuilder::argument(const TraceCall& call, std::size_t index) {
  const TraceValue* value = index < call.args.size() ? &call.args[index] : nullptr;
  using T = std::remove_cvref_t<P>;
  if constexpr (replay::kIsOut<P>) {
    T initial = value ? replay::parsed<T>(*value) : T{};
    return {initial, initial};
  } else {
    if (!value) replay::unreplayable(call.format() + ": an argument is missing");
    if constexpr (replay::RefTarget<T>::isRef)
      return {use<typename replay::RefTarget<T>::type>(*value), {}};
    else if constexpr (std::is_same_v<T, std::string_view>)
      return {replay::parsed<std::string>(*value)};
    else
      return {replay::parsed<T>(*value)};
  }
}

namespace replay {

template <class R, class C, class... P, R (C::*Method)(P...)>
template <std::size_t... K>
std::tuple<Arg<P>...> CallStep<Method>::arguments(ReplayBuilder& builder, const TraceCall& call,
                                                  std::index_sequence<K...>) {
  // Braces evaluate left to right: arguments are taken in their recorded order.
  return std::tuple<Arg<P>...>{builder.argument<P>(call, K)...};
}

template <class R, class C, class... P, R (C::*Method)(P...)>
CallStep<Method>::CallStep(ReplayBuilder& builder, const TraceCall& call)
    : receiver_(builder.use<C>(call.object)),
      args_(arguments(builder, call, std::index_sequence_for<P...>{})),
      raises_(call.error.has_value()) {
  if (call.args.size() > sizeof...(P)) unreplayable(call.format() + ": too many arguments");
  if constexpr (RefTarget<R>::isRef)
    result_ = builder.result<typename RefTarget<R>::type>(call.result);
}

}  // namespace replay
}  // namespace refhost
