#include "simulator/transmitter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "hart/frame.h"
#include "hart/status.h"
#include "host/item_kind.h"
#include "hostcomm/address.h"
#include "hostcomm/codec.h"
#include "hostcomm/session_host.h"
#include "refhost/recorder.h"
#include "refhost/session.h"
#include "simulator/dynamics.h"

namespace simulator {

using hostcomm::TransactionLayout;
using platform::Variant;
namespace status = hart::device_status;
namespace response = hart::response;

namespace {

constexpr int kOperationRead = 0;
constexpr int kOperationWrite = 1;
constexpr int kClassMiscWarning = 1;
constexpr int kClassDataEntryWarning = 2;
constexpr const char* kLockVariable = platform::kUnlockCodeVariable;
constexpr const char* kResetVariable = "manu_reset_device";
constexpr const char* kModeVariable = "manu_mode";
constexpr float kMultidropCurrent = 4.0f;
constexpr const char* kBurstModeVariable = "burst_mode_select";
constexpr const char* kBurstCommandVariable = "burst_command_number";
constexpr int kBurstModeOn = 1;

// What the device does with one request: a response code with the reply layout whose data it
// sends (none: only the two status bytes), or silence.
struct Outcome {
  std::optional<int> code;
  std::optional<TransactionLayout> layout;
  std::string note;

  static Outcome silent(std::string why) { return {std::nullopt, std::nullopt, std::move(why)}; }
  static Outcome error(int code, std::string why = {}) {
    return {code, std::nullopt, std::move(why)};
  }
  static Outcome reply(int code, TransactionLayout layout, std::string note = {}) {
    return {code, std::move(layout), std::move(note)};
  }
};

enum class Verdict { Ok, TooHigh, TooLow, Invalid };

// A value against the variable's computed type: its range, its enumeration, its valid indices.
Verdict check(const host::Ref<host::IVarType>& type, const Variant& value) {
  if (!type) return Verdict::Ok;
  const double v = value.isNumeric() ? value.toDouble() : 0;
  switch (type->Kind()) {
    case 4: {  // ENUMERATED
      const std::int32_t count = type->EnumCount();
      for (std::int32_t i = 0; i < count; ++i)
        if (type->EnumAt(i)->Value() == v) return Verdict::Ok;
      return count == 0 ? Verdict::Ok : Verdict::Invalid;
    }
    case 6: {  // INDEX
      const host::Ref<host::IIndexValueList> valid = type->ValidIndices();
      if (!valid) return Verdict::Ok;
      for (std::int32_t i = 0; i < valid->Count(); ++i)
        if (valid->Item(i) == v) return Verdict::Ok;
      return Verdict::Invalid;
    }
    case 0:    // FLOAT
    case 3: {  // UNSIGNED_INTEGER
      if (std::isnan(v)) return Verdict::Invalid;
      const Variant low = type->MinValue(0);
      const Variant high = type->MaxValue(0);
      if (low.isNumeric() && v < low.toDouble()) return Verdict::TooLow;
      if (high.isNumeric() && v > high.toDouble()) return Verdict::TooHigh;
      return Verdict::Ok;
    }
    default:
      return Verdict::Ok;
  }
}

}  // namespace

struct Transmitter::State {
  State(host::Ref<host::IDDDataModel> driver, Options o)
      : session(std::move(driver)), host(session), options(std::move(o)) {}

  mutable std::mutex mutex;
  refhost::Session session;
  hostcomm::SessionHost host;
  Options options;
  std::uint8_t flags = status::kColdStart;  // the bits the device keeps: changed, cold start
  std::optional<float> fixedCurrent;
  bool saturated = false;
  bool outOfLimits = false;
  int restarting = 0;
  bool coldStartPending = false;       // set when the device comes back from a restart
  bool burstToPrimary = true;          // the master bit of the next burst frame
  std::optional<Variant> heldCurrent;  // the loop current before it was fixed
  std::uint64_t step = 0;
  std::optional<Turbidity> turbidity;
  Exchange last;
  std::map<int, std::vector<hostcomm::ResponseCodeInfo>> codes;

  // --- values ---

  Variant get(const std::string& name) const { return session.value(name); }
  void set(const std::string& name, const Variant& value) { session.setValue(name, value); }
  double number(const std::string& name) const {
    const Variant v = get(name);
    return v.isNumeric() ? v.toDouble() : 0;
  }
  bool locked() const { return number(kLockVariable) != options.unlockCode; }
  void lock() { set(kLockVariable, Variant::i2(0)); }

  // Its long address, from its identity values (none while they are missing).
  std::optional<hart::Address> address() {
    hart::Result<hart::Address> own = hostcomm::uniqueAddress(host);
    return own ? std::optional<hart::Address>(*own) : std::nullopt;
  }

  // The level the loop current is held at: where command 40 put it, else 4 mA on a multi-drop
  // loop (a polling address other than 0); none while it follows the measured value.
  std::optional<float> heldLevel() const {
    if (fixedCurrent) return fixedCurrent;
    if (number("polling_address") != 0) return kMultidropCurrent;
    return std::nullopt;
  }

  std::uint8_t deviceStatus() const {
    std::uint8_t s = flags;
    if (heldLevel()) s |= status::kLoopCurrentFixed;
    if (saturated) s |= status::kLoopCurrentSaturated;
    if (outOfLimits) s |= status::kPrimaryOutOfLimits;
    for (const char* name : {"xmtr_specific_status_0", "xmtr_specific_status_1",
                             "xmtr_specific_status_2", "xmtr_specific_status_3"})
      if (number(name) != 0) s |= status::kMoreStatusAvailable;
    return s;
  }

  const std::vector<hostcomm::ResponseCodeInfo>& responseCodes(const hostcomm::CommandInfo& c) {
    auto it = codes.find(c.number);
    if (it == codes.end()) it = codes.emplace(c.number, host.responseCodes(c)).first;
    return it->second;
  }
  bool lists(const hostcomm::CommandInfo& c, int code) {
    for (const auto& entry : responseCodes(c))
      if (entry.code == code) return true;
    return false;
  }
  // Success and warnings carry the reply's data; errors only the two status bytes.
  bool carriesData(const hostcomm::CommandInfo& c, int code) {
    if (code == response::kSuccess) return true;
    for (const auto& entry : responseCodes(c))
      if (entry.code == code)
        return entry.type == 0 || entry.type == kClassMiscWarning ||
               entry.type == kClassDataEntryWarning;
    return false;
  }

  // --- the measured value ---

  void move() {
    const std::optional<float> held = heldLevel();
    if (held) {
      if (!heldCurrent) heldCurrent = get("meas_analog_value");
      set("meas_analog_value", Variant::r4(*held));
    } else if (heldCurrent) {
      set("meas_analog_value", *heldCurrent);
      heldCurrent.reset();
    }
    if (!options.moving) return;
    if (!turbidity) turbidity.emplace(number("manu_meas_value_main"), options.seed);
    const double pv = turbidity->at(step++);
    set("manu_meas_value_main", Variant::r4(static_cast<float>(pv)));
    const LoopCurrent loop =
        loopCurrent(pv, number("meas_lower_range_value"), number("meas_upper_range_value"),
                    static_cast<int>(number("meas_transfer_function")));
    set("meas_percent_range", Variant::r4(static_cast<float>(loop.percent)));
    if (!held) set("meas_analog_value", Variant::r4(static_cast<float>(loop.milliamps)));
    saturated = !held && loop.saturated;
    outOfLimits = pv > number("meas_upper_sensor_limit") || pv < number("meas_lower_sensor_limit");
  }

  // --- requests ---

  bool addressed(const hart::Frame& frame) {
    if (!frame.address.isLong)
      return frame.command == 0 && frame.address.pollingAddress == number("polling_address");
    const hart::Address broadcast = hart::Address::unique(0, 0, 0);
    if (frame.command == 11 && frame.address.sameDevice(broadcast)) return true;
    const std::optional<hart::Address> own = address();
    return own && frame.address.sameDevice(*own);
  }

  Outcome read(const hostcomm::CommandInfo& c, const hart::Frame&) {
    hart::Result<TransactionLayout> layout = host.layout(c);
    if (!layout) return Outcome::error(response::kDeviceSpecificError, layout.error().message);
    return Outcome::reply(response::kSuccess, std::move(*layout));
  }

  // Command 11 answers only when the tag is the device's own.
  Outcome readWithTag(const hostcomm::CommandInfo& c, const hart::Frame& frame) {
    hart::Result<TransactionLayout> layout = host.layout(c);
    if (!layout) return Outcome::error(response::kDeviceSpecificError, layout.error().message);
    hart::Result<hostcomm::Data> own = hostcomm::encode(*layout->request, host);
    if (!own || frame.data.size() < own->bytes.size() ||
        !std::equal(own->bytes.begin(), own->bytes.end(), frame.data.begin()))
      return Outcome::silent("another tag");
    return Outcome::reply(response::kSuccess, std::move(*layout));
  }

  Outcome resetChangedFlag(const hostcomm::CommandInfo& c, const hart::Frame& frame) {
    flags &= static_cast<std::uint8_t>(~status::kConfigurationChanged);
    return read(c, frame);
  }

  Outcome masterReset(const hostcomm::CommandInfo& c, const hart::Frame& frame) {
    Outcome out = read(c, frame);
    restart();
    return out;
  }

  void restart() {
    restarting = options.silenceAfterReset;
    coldStartPending = true;
    fixedCurrent.reset();
    if (heldCurrent) set("meas_analog_value", *heldCurrent);
    heldCurrent.reset();
    lock();
  }

  Outcome fixCurrent(const hostcomm::CommandInfo& c, const hart::Frame& frame) {
    hart::Result<TransactionLayout> layout = host.layout(c);
    if (!layout) return Outcome::error(response::kDeviceSpecificError, layout.error().message);
    hart::Result<hostcomm::Data> data = hostcomm::decode(*layout->request, frame.data);
    if (!data) return Outcome::error(response::kTooFewDataBytes);
    const double mA = data->items.front().value.toDouble();
    if (mA == 0) {
      fixedCurrent.reset();
      if (heldCurrent) set("meas_analog_value", *heldCurrent);
      heldCurrent.reset();
      move();
      return Outcome::reply(response::kSuccess, std::move(*layout), "loop current follows again");
    }
    if (std::isnan(mA)) return Outcome::error(response::kTooSmall);
    if (mA < 3.8) return Outcome::error(response::kTooSmall);
    if (mA > 21.0) return Outcome::error(response::kTooLarge);
    if (!heldCurrent) heldCurrent = get("meas_analog_value");
    fixedCurrent = static_cast<float>(mA);
    set("meas_analog_value", Variant::r4(*fixedCurrent));
    return Outcome::reply(response::kSuccess, std::move(*layout), "loop current fixed");
  }

  Outcome write(const hostcomm::CommandInfo& c, const hart::Frame& frame) {
    hart::Result<TransactionLayout> layout = host.layout(c);
    if (!layout) return Outcome::error(response::kDeviceSpecificError, layout.error().message);
    return store(c, std::move(*layout), frame, false);
  }

  // The transactions of command 144 or 145 that can carry parameter `index`, the ones whose
  // variable is valid with the device's configuration first, then (for a write) the ones whose
  // request has exactly the bytes that came; among equals the lowest transaction.
  std::optional<TransactionLayout> member(const hostcomm::CommandInfo& c, std::uint8_t index,
                                          std::optional<std::size_t> requestSize) {
    for (const auto& [transaction, variable] : host.indexVariables(c))
      set(variable, Variant::i2(index));
    std::optional<TransactionLayout> best;
    int bestScore = -1;
    for (TransactionLayout& t : host.layouts(c)) {
      if (!t.reply || !t.request) continue;
      const std::string& variable = t.reply->fields.back().items.front().variable;
      int score = session.computeVarValidity(variable) != 0 ? 2 : 0;
      if (requestSize && *requestSize == t.request->size) score += 1;
      if (score > bestScore) {
        bestScore = score;
        best = std::move(t);
      }
    }
    return best;
  }

  Outcome readMember(const hostcomm::CommandInfo& c, const hart::Frame& frame) {
    if (frame.data.empty()) return Outcome::error(response::kTooFewDataBytes);
    std::optional<TransactionLayout> t = member(c, frame.data[0], std::nullopt);
    if (!t) return Outcome::error(response::kInvalidSelection, "no parameter with that index");
    return Outcome::reply(response::kSuccess, std::move(*t));
  }

  Outcome writeMember(const hostcomm::CommandInfo& c, const hart::Frame& frame) {
    if (frame.data.empty()) return Outcome::error(response::kTooFewDataBytes);
    std::optional<TransactionLayout> t = member(c, frame.data[0], frame.data.size());
    if (!t) return Outcome::error(response::kInvalidSelection, "no parameter with that index");
    return store(c, std::move(*t), frame, true);
  }

  // A write: the request decoded, refused as a whole (nothing stored) on too few bytes, write
  // protection, the lock, or a value its type does not allow; otherwise stored, the
  // configuration-changed bit set and the values echoed. A member write takes only the value
  // field: the index selects it, and the unit byte says how the host shows it.
  Outcome store(const hostcomm::CommandInfo& c, TransactionLayout layout, const hart::Frame& frame,
                bool member) {
    hart::Result<hostcomm::Data> data = hostcomm::decode(*layout.request, frame.data);
    if (!data) return Outcome::error(response::kTooFewDataBytes, data.error().message);
    std::vector<const hostcomm::ItemValue*> values;
    for (const hostcomm::ItemValue& entry : data->items)
      if (!entry.item.isConstant && !entry.item.info) values.push_back(&entry);
    if (member && !values.empty()) values.erase(values.begin(), values.end() - 1);

    const bool lockWrite =
        member && values.size() == 1 && values[0]->item.variable == kLockVariable;
    if (number("write_protect") == 1) return Outcome::error(response::kWriteProtected);
    if (locked() && !lockWrite) return Outcome::error(response::kAccessRestricted, "locked");

    for (const hostcomm::ItemValue* entry : values) {
      switch (check(host.computedType(entry->item.variable), entry->value)) {
        case Verdict::Ok:
          break;
        case Verdict::TooHigh:
          return Outcome::error(
              lists(c, response::kTooLarge) ? response::kTooLarge : response::kInvalidSelection,
              entry->item.variable + " too high");
        case Verdict::TooLow:
          return Outcome::error(
              lists(c, response::kTooSmall) ? response::kTooSmall : response::kInvalidSelection,
              entry->item.variable + " too low");
        case Verdict::Invalid:
          return Outcome::error(response::kInvalidSelection, entry->item.variable + " invalid");
      }
    }
    int code = response::kSuccess;
    if (std::optional<int> refused = commandCheck(c, *data, code)) return Outcome::error(*refused);

    if (lockWrite) {
      const double v = values[0]->value.toDouble();
      if (v != 0 && v != options.unlockCode)
        return Outcome::error(response::kAccessRestricted, "wrong unlock code");
    }
    const double oldMode = number(kModeVariable);
    for (const hostcomm::ItemValue* entry : values) set(entry->item.variable, entry->value);
    flags |= status::kConfigurationChanged;
    std::string note;
    if (member && values.size() == 1) {
      const std::string& variable = values[0]->item.variable;
      if (variable == kResetVariable && number(kResetVariable) != 0) {
        set(kResetVariable, Variant::i2(0));
        restart();
        note = "device reset";
      } else if (variable == kModeVariable && number(kModeVariable) != oldMode) {
        restart();
        note = "operating mode changed";
      } else if (lockWrite) {
        note = locked() ? "locked" : "unlocked";
      }
    }
    return Outcome::reply(code, std::move(layout), note);
  }

  // The checks of single commands beyond the types: the polling address (0-15), the number of
  // response preambles (5-20), and the range values against the sensor limits (command 35).
  // A refusal comes back as the code; a warning is left in `code`.
  std::optional<int> commandCheck(const hostcomm::CommandInfo& c, const hostcomm::Data& data,
                                  int& code) {
    const auto value = [&](std::size_t i) { return data.items.at(i).value.toDouble(); };
    switch (c.number) {
      case 6:
        if (value(0) > 15) return response::kInvalidSelection;
        return std::nullopt;
      case 59:
        if (value(0) < 5) return response::kTooSmall;
        if (value(0) > 20) return response::kTooLarge;
        return std::nullopt;
      case 35: {
        if (value(0) != number("meas_value_units")) return response::kInvalidSelection;
        const double upper = value(1), lower = value(2);
        const double high = number("meas_upper_sensor_limit"),
                     low = number("meas_lower_sensor_limit");
        const bool lowerOut = lower < low || lower > high, upperOut = upper < low || upper > high;
        if (lowerOut && upperOut) return 13;
        if (lower > high) return 9;
        if (lower < low) return 10;
        if (upper > high) return 11;
        if (upper < low) return 12;
        if (upper - lower < number("meas_minimum_span")) code = 14;
        return std::nullopt;
      }
      default:
        return std::nullopt;
    }
  }

  Outcome execute(const hart::Frame& frame) {
    const std::optional<hostcomm::CommandInfo> c = host.findCommand(frame.command);
    if (!c) return Outcome::error(response::kNotImplemented, "not a command of the description");
    if (auto fault = options.faults.responseCodes.find(c->number);
        fault != options.faults.responseCodes.end())
      return Outcome::error(fault->second, "response code fault");
    if (options.faults.busy > 0) {
      --options.faults.busy;
      return Outcome::error(response::kBusy, "busy fault");
    }
    using Handler = Outcome (State::*)(const hostcomm::CommandInfo&, const hart::Frame&);
    static constexpr std::pair<int, Handler> kOwnBehaviour[] = {
        {11, &State::readWithTag}, {38, &State::resetChangedFlag}, {40, &State::fixCurrent},
        {42, &State::masterReset}, {144, &State::readMember},      {145, &State::writeMember},
    };
    for (const auto& [number, handler] : kOwnBehaviour)
      if (number == c->number) return (this->*handler)(*c, frame);
    return c->operation == kOperationWrite ? write(*c, frame) : read(*c, frame);
  }

  // The first frame after a restart reports the cold start.
  void comingBack() {
    if (!coldStartPending) return;
    coldStartPending = false;
    flags |= status::kColdStart;
  }

  // The data field of a reply: the response code and the device status, then the reply's
  // values when the code carries them. Reported once, so the cold start bit is cleared.
  hart::Bytes replyData(const std::optional<hostcomm::CommandInfo>& c, const Outcome& outcome,
                        std::string& note) {
    const std::uint8_t code = static_cast<std::uint8_t>(*outcome.code);
    const std::uint8_t deviceStatusByte = deviceStatus();
    hart::Bytes data{code, deviceStatusByte};
    if (outcome.layout && c && carriesData(*c, code) && outcome.layout->reply) {
      set("response_code", Variant::i2(code));
      set("device_status", Variant::i2(deviceStatusByte));
      hart::Result<hostcomm::Data> reply = hostcomm::encode(*outcome.layout->reply, host);
      if (reply) {
        data = std::move(reply->bytes);
      } else {
        data = {response::kDeviceSpecificError, deviceStatusByte};
        note = "cannot send its values: " + reply.error().message;
      }
    }
    flags &= static_cast<std::uint8_t>(~status::kColdStart);
    return data;
  }

  // --- burst mode ---

  bool bursting() const { return number(kBurstModeVariable) == kBurstModeOn; }

  // The reply of the burst command with the values of now, as a burst frame from the device's
  // long address; the master bit alternates from one frame to the next. Nothing while burst
  // mode is off, while the device restarts, or for a command it cannot burst.
  transport::Answer burst() {
    if (!bursting() || restarting > 0) return {};
    // Command 108 writes the number of the command to burst; its checks keep it to the
    // entries of burst_command_number (1, 2, 3).
    const int command = static_cast<int>(number(kBurstCommandVariable));
    const std::optional<hostcomm::CommandInfo> c = host.findCommand(command);
    const std::optional<hart::Address> own = address();
    if (!c || c->operation != kOperationRead || !own) return {};
    refhost::CallRecorder::Pause pause;
    comingBack();
    move();
    const Outcome outcome = read(*c, hart::Frame{});
    std::string note;
    hart::Frame frame{hart::FrameType::Burst, *own, static_cast<std::uint8_t>(command),
                      replyData(c, outcome, note)};
    frame.address.burst = true;
    frame.address.primaryMaster = burstToPrimary;
    burstToPrimary = !burstToPrimary;
    return {hart::encodeFrame(frame).value(), transport::Milliseconds(0), responsePreambles()};
  }

  transport::Answer answer(hart::ByteSpan request) {
    last = Exchange{};
    hart::Result<hart::Frame> frame = hart::decodeFrame(request);
    if (!frame) {
      last.note = "not a frame: " + frame.error().message;
      return {};
    }
    last.command = frame->command;
    if (frame->type != hart::FrameType::Request) {
      last.note = "not a request";
      return {};
    }
    if (!addressed(*frame)) {
      last.note = "addressed to another device";
      return {};
    }
    last.addressed = true;
    if (options.faults.silent > 0) {
      --options.faults.silent;
      last.note = "silent (fault)";
      return {};
    }
    if (restarting > 0) {
      --restarting;
      last.note = "restarting";
      return {};
    }
    refhost::CallRecorder::Pause pause;
    comingBack();
    move();
    const std::optional<hostcomm::CommandInfo> c = host.findCommand(frame->command);
    Outcome outcome = execute(*frame);
    last.note = outcome.note;
    if (!outcome.code) return {};

    hart::Frame reply{hart::FrameType::Reply, frame->address, frame->command,
                      replyData(c, outcome, last.note)};
    last.responseCode = reply.data[0];
    reply.address.burst = bursting();
    hart::Bytes bytes = hart::encodeFrame(reply).value();
    if (options.faults.corrupt > 0) {
      --options.faults.corrupt;
      bytes.back() ^= 0xFF;
      last.note += last.note.empty() ? "check byte corrupted" : "; check byte corrupted";
    }
    return {std::move(bytes), options.faults.delay, responsePreambles()};
  }

  std::size_t responsePreambles() const {
    const double n = number("response_preambles");
    return n >= 2 && n <= 20 ? static_cast<std::size_t>(n) : 5;
  }

  // Addressed by what could be read of a damaged request: its polling address in a short frame
  // (whatever the command byte says), its own long address; never the broadcast address.
  bool meant(const hart::Frame& heard) {
    if (!heard.address.isLong) return heard.address.pollingAddress == number("polling_address");
    const std::optional<hart::Address> own = address();
    return own && heard.address.sameDevice(*own);
  }

  transport::Answer damaged(const hart::Frame& heard, std::uint8_t commErrors) {
    last = Exchange{};
    last.command = heard.command;
    if (heard.type != hart::FrameType::Request || !meant(heard)) {
      last.note = "a damaged frame for another device";
      return {};
    }
    last.addressed = true;
    if (restarting > 0) {
      --restarting;
      last.note = "restarting";
      return {};
    }
    const std::uint8_t flags = static_cast<std::uint8_t>(hart::comm_error::kSummary | commErrors);
    last.responseCode = flags;
    last.note = "communication error: " + hart::describeCommError(flags);
    hart::Frame reply{
        hart::FrameType::Reply, heard.address, heard.command, {flags, deviceStatus()}};
    reply.address.burst = bursting();
    return {hart::encodeFrame(reply).value(), transport::Milliseconds(0), responsePreambles()};
  }
};

Transmitter::Transmitter(host::Ref<host::IDDDataModel> driver, const Values& values,
                         Options options)
    : state_(std::make_unique<State>(std::move(driver), std::move(options))) {
  refhost::CallRecorder::Pause pause;
  state_->session.prepare();
  for (const auto& [name, value] : values)
    if (state_->session.findItem(name, host::ItemKind::Variable))
      state_->session.setValue(name, value);
  const std::int32_t lockState = state_->options.startLocked ? 0 : state_->options.unlockCode;
  state_->set(kLockVariable,
              hostcomm::fromWire(hart::WireValue{static_cast<std::uint32_t>(lockState)}));
  state_->session.clearErrors();
}

Transmitter::~Transmitter() = default;

transport::Answer Transmitter::answer(hart::ByteSpan request) {
  std::lock_guard lock(state_->mutex);
  return state_->answer(request);
}

transport::Answer Transmitter::damaged(const hart::Frame& heard, std::uint8_t commErrors) {
  std::lock_guard lock(state_->mutex);
  return state_->damaged(heard, commErrors);
}

transport::Answer Transmitter::burst() {
  std::lock_guard lock(state_->mutex);
  return state_->burst();
}

Exchange Transmitter::lastExchange() const {
  std::lock_guard lock(state_->mutex);
  return state_->last;
}

platform::Variant Transmitter::value(const std::string& name) const {
  std::lock_guard lock(state_->mutex);
  return state_->get(name);
}

void Transmitter::setValue(const std::string& name, const platform::Variant& value) {
  std::lock_guard lock(state_->mutex);
  state_->set(name, value);
}

void Transmitter::setFaults(Faults faults) {
  std::lock_guard lock(state_->mutex);
  state_->options.faults = std::move(faults);
}

bool Transmitter::locked() const {
  std::lock_guard lock(state_->mutex);
  return state_->locked();
}

std::uint8_t Transmitter::deviceStatus() const {
  std::lock_guard lock(state_->mutex);
  return state_->deviceStatus();
}

}  // namespace simulator
