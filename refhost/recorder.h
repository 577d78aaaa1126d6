#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/classes.h"
#include "platform/automation_error.h"
#include "platform/collection.h"
#include "refhost/faults.h"

namespace refhost {

using host::Ref;
using platform::Unknown;
using platform::Variant;

// One argument or result of a recorded call.
//
// Text form (CallRecorder::lines):
//   String   "text" with JSON escapes        Number   -1, 254, 0.5
//   Variant  as Variant::describe(): i2 6    Object   IVariable#48
//   ItemRef  IItemRef#97 "manu_mode"/0       Nothing  Nothing
//   List     [3, 7]  (identifier lists)       Hidden   **** (a secret the host hides)
struct TraceValue {
  enum class Kind { String, Number, Variant, Object, ItemRef, Nothing, List, Hidden };

  Kind kind = Kind::Nothing;
  // String: the string. Number: the number written as a JSON number. Object and ItemRef: the
  // object's label ("IItemRef#97").
  std::string text;
  std::string refName;            // ItemRef: the name the reference held at the call
  std::int32_t refKind = 0;       // ItemRef: the kind code it held at the call
  Variant variant;                // Variant: the value; platform::varTypeName gives the type
  std::vector<TraceValue> items;  // List: the entries

  std::string format() const;
};

// One interface call on a reference-host object.
struct TraceCall {
  std::string object;  // label of the view the call went through: "IVariable#41"
  std::string op;      // "SetValid"
  std::vector<TraceValue> args;
  std::optional<TraceValue> result;  // none for void calls
  std::optional<std::string> error;  // the call raised an AutomationError with this description

  // "IVariable#41.SetValid(-1)", "IVariable#48.Value -> i2 6",
  // "IDataItemList#3.Item(5) raises \"Invalid procedure call or argument\"".
  std::string format() const;
};

// "text" with the escapes of a JSON string.
std::string quoted(const std::string& text);

// The interface name printed in labels.
template <class I>
struct InterfaceName;
#define REFHOST_INTERFACE_NAME(ns, I)        \
  template <>                                \
  struct InterfaceName<ns::I> {              \
    static constexpr const char* value = #I; \
  };
#define HOST_INTERFACE(Name) REFHOST_INTERFACE_NAME(host, I##Name)
#include "host/classes.def"
REFHOST_INTERFACE_NAME(platform, Collection)
REFHOST_INTERFACE_NAME(platform, Unknown)
#undef REFHOST_INTERFACE_NAME

// Records the interface calls made on reference-host objects. One recorder records at a time:
// start() makes it the recording one (and ends any other's recording on this thread), stop()
// pauses it. A recording runs from one clear() to the next: objects are numbered 1, 2, ... by
// their first appearance in it (receiver, then arguments, then result), so a number names one
// object for the whole recording whichever interface the label shows.
class CallRecorder {
 public:
  CallRecorder();
  ~CallRecorder();
  CallRecorder(const CallRecorder&) = delete;
  CallRecorder& operator=(const CallRecorder&) = delete;

  void start();
  void stop();
  bool recording() const noexcept;
  // Drops the recorded calls and the numbering.
  void clear();

  const std::vector<TraceCall>& calls() const noexcept { return calls_; }
  std::vector<std::string> lines() const;

  // A number recorded as Hidden from now on wherever it stands (an argument, a result, a
  // variant's value): a secret such as an access code never reaches a recording.
  void hideNumber(std::int64_t secret) { hidden_.push_back(secret); }

  // The recorder that records calls on this thread now, or nullptr.
  static CallRecorder* active() noexcept;

  // What a replay of the recording needs besides the calls (refhost/replay.h).
  //
  // The serial of the reference-host object numbered `number` (none for other objects), and the
  // number of the object with this serial (none when no call named it).
  std::optional<std::uint64_t> serialOf(int number) const;
  std::optional<int> numberOfSerial(std::uint64_t serial) const;
  // Whether the object with this serial was made after the recording began (its first start
  // after a clear).
  bool madeDuringRecording(std::uint64_t serial) const noexcept { return serial >= firstSerial_; }
  // A runtime collection as one call passed or returned it: a copy with the same keys and values
  // (by-reference values refer to copies of their targets, kept with the view), and per entry the
  // serial of the reference-host object it holds (0 for other values).
  struct CollectionView {
    std::size_t call = 0;  // position in calls()
    int number = 0;
    Ref<platform::Collection> copy;
    std::vector<std::uint64_t> serials;
    struct Targets {
      std::deque<std::int32_t> integers;
      std::deque<std::vector<std::int32_t>> arrays;
    };
    std::shared_ptr<Targets> targets;
  };
  const std::vector<CollectionView>& collectionViews() const noexcept { return views_; }

  // Turns recording off on this thread for its lifetime, then restores it (host-side work).
  class Pause {
   public:
    Pause() noexcept;
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

   private:
    CallRecorder* saved_;
  };

  // Used by the reference-host objects.
  template <class... A>
  void recordVoid(const char* iface, std::uint64_t serial, const char* op,
                  const std::optional<std::string>& error, const A&... args) {
    TraceCall call = begin(iface, serial, op);
    (call.args.push_back(value(args)), ...);
    call.error = error;
    calls_.push_back(std::move(call));
  }
  template <class R, class... A>
  void recordResult(const char* iface, std::uint64_t serial, const char* op, const R& result,
                    const A&... args) {
    TraceCall call = begin(iface, serial, op);
    (call.args.push_back(value(args)), ...);
    call.result = value(result);
    calls_.push_back(std::move(call));
  }

  TraceValue value(std::string_view text);
  TraceValue value(std::int32_t number);
  TraceValue value(std::int16_t number);
  TraceValue value(std::uint8_t number);
  TraceValue value(float number);
  TraceValue value(const Variant& variant);
  TraceValue value(const std::vector<std::int32_t>& list);
  TraceValue value(const Ref<host::IItemRef>& ref);
  template <class I>
  TraceValue value(const Ref<I>& object) {
    return objectValue(InterfaceName<I>::value,
                       object ? static_cast<const Unknown*>(object.get()) : nullptr);
  }

 private:
  TraceCall begin(const char* iface, std::uint64_t serial, const char* op);
  TraceValue objectValue(const char* iface, const Unknown* object);
  std::string label(const char* iface, int number) const;
  int numberOf(std::uint64_t serial);
  int numberOf(const Unknown* foreign);
  void viewCollection(const platform::Collection& collection, int number);

  TraceValue wholeNumber(std::int64_t n);

  std::vector<TraceCall> calls_;
  std::vector<std::int64_t> hidden_;
  int nextNumber_ = 1;
  std::unordered_map<std::uint64_t, int> numbers_;
  // Objects that are not reference-host objects are kept alive while numbered, so that their
  // address cannot name another object within the recording.
  std::map<const Unknown*, std::pair<Ref<Unknown>, int>> foreign_;
  std::vector<CollectionView> views_;
  std::uint64_t firstSerial_;
};

// The block of serials an object took its serial from.
struct SerialBlock;

// Base of every reference-host object: a serial number that names it in recordings, and the
// recording of each interface call made on it.
class Traced {
 public:
  virtual ~Traced();
  std::uint64_t serial() const noexcept { return serial_; }

  // Runs `body` and records the call: its result when body returns one, the description of the
  // AutomationError it raises (and raises it again). An active FaultPlan counts the call and may
  // fail it.
  template <class F, class... A>
  decltype(auto) call(const char* iface, const char* op, F&& body, const A&... args) const {
    return perform(false, iface, op, std::forward<F>(body), args...);
  }
  // The same for a lookup, which an active FaultPlan may also answer with Nothing.
  template <class F, class... A>
  decltype(auto) lookup(const char* iface, const char* op, F&& body, const A&... args) const {
    return perform(true, iface, op, std::forward<F>(body), args...);
  }

  // The plain attribute calls: a setter that stores into an optional field, a getter that
  // returns it or the default, and their indexed forms over a map.
  template <class T, class V>
  void store(const char* iface, const char* op, std::optional<T>& field, const V& value) const {
    call(
        iface, op, [&] { field = value; }, value);
  }
  template <class T>
  T load(const char* iface, const char* op, const std::optional<T>& field, T fallback) const {
    return call(iface, op, [&] { return field ? *field : fallback; });
  }
  template <class T>
  void storeAt(const char* iface, const char* op, std::map<std::int32_t, T>& map,
               std::int32_t index, const T& value) const {
    call(
        iface, op, [&] { map[index] = value; }, index, value);
  }
  template <class T>
  T loadAt(const char* iface, const char* op, const std::map<std::int32_t, T>& map,
           std::int32_t index, T fallback) const {
    return call(
        iface, op,
        [&] {
          auto it = map.find(index);
          return it == map.end() ? fallback : it->second;
        },
        index);
  }

 protected:
  Traced();
  Traced(const Traced&) = delete;
  Traced& operator=(const Traced&) = delete;

 private:
  template <class F, class... A>
  decltype(auto) perform(bool isLookup, const char* iface, const char* op, F&& body,
                         const A&... args) const {
    using R = decltype(body());
    const FaultPlan::Scope fault(iface, op, isLookup);
    const auto run = [&]() -> R {
      if constexpr (!std::is_void_v<R>)
        if (fault.answerNothing()) return R{};
      return body();
    };
    CallRecorder* recorder = CallRecorder::active();
    if (!recorder) return run();
    try {
      if constexpr (std::is_void_v<R>) {
        run();
        recorder->recordVoid(iface, serial_, op, std::nullopt, args...);
      } else {
        R result = run();
        recorder->recordResult(iface, serial_, op, result, args...);
        return result;
      }
    } catch (const platform::AutomationError& e) {
      recorder->recordVoid(iface, serial_, op, e.description(), args...);
      throw;
    }
  }

  SerialBlock* block_;  // counts this object among the live ones
  std::uint64_t serial_;
};

// Reference-host objects alive now: all of them, or those made with a serial from `since` up to
// but not including `until` (values nextSerial() returned), to tell whether anything made
// during a call outlives what holds it.
std::size_t liveObjects(std::uint64_t since = 0,
                        std::uint64_t until = std::numeric_limits<std::uint64_t>::max());
// The serial number the next reference-host object will get.
std::uint64_t nextSerial() noexcept;

}  // namespace refhost
