#include "refhost/recorder.h"

#include <atomic>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <set>

#include "refhost/item_objects.h"

namespace refhost {
namespace {

thread_local CallRecorder* activeRecorder = nullptr;
std::atomic<std::uint64_t> serialCounter{1};

std::string formatFloat(double d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", d);
  return buf;
}

TraceValue number(std::string text) {
  TraceValue v;
  v.kind = TraceValue::Kind::Number;
  v.text = std::move(text);
  return v;
}

}  // namespace

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string TraceValue::format() const {
  switch (kind) {
    case Kind::String:
      return quoted(text);
    case Kind::Number:
    case Kind::Object:
      return text;
    case Kind::Variant:
      return variant.describe();
    case Kind::ItemRef:
      return text + " " + quoted(refName) + "/" + std::to_string(refKind);
    case Kind::Nothing:
      return "Nothing";
    case Kind::List: {
      std::string out = "[";
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += items[i].format();
      }
      return out + "]";
    }
  }
  return "?";
}

std::string TraceCall::format() const {
  std::string line = object + "." + op;
  if (!args.empty()) {
    line += '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) line += ", ";
      line += args[i].format();
    }
    line += ')';
  }
  if (result) line += " -> " + result->format();
  if (error) line += " raises " + quoted(*error);
  return line;
}

CallRecorder::~CallRecorder() {
  if (activeRecorder == this) activeRecorder = nullptr;
}

void CallRecorder::start() {
  activeRecorder = this;
}

void CallRecorder::stop() {
  if (activeRecorder == this) activeRecorder = nullptr;
}

bool CallRecorder::recording() const noexcept {
  return activeRecorder == this;
}

void CallRecorder::clear() {
  calls_.clear();
  nextNumber_ = 1;
  numbers_.clear();
  foreign_.clear();
}

std::vector<std::string> CallRecorder::lines() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const TraceCall& call : calls_) out.push_back(call.format());
  return out;
}

CallRecorder* CallRecorder::active() noexcept {
  return activeRecorder;
}

CallRecorder::Pause::Pause() noexcept : saved_(std::exchange(activeRecorder, nullptr)) {}
CallRecorder::Pause::~Pause() {
  activeRecorder = saved_;
}

TraceCall CallRecorder::begin(const char* iface, std::uint64_t serial, const char* op) {
  TraceCall call;
  call.object = label(iface, numberOf(serial));
  call.op = op;
  return call;
}

std::string CallRecorder::label(const char* iface, int number) const {
  return std::string(iface) + "#" + std::to_string(number);
}

int CallRecorder::numberOf(std::uint64_t serial) {
  auto [it, added] = numbers_.try_emplace(serial, nextNumber_);
  if (added) ++nextNumber_;
  return it->second;
}

int CallRecorder::numberOf(const Unknown* foreign) {
  auto it = foreign_.find(foreign);
  if (it == foreign_.end()) {
    Ref<Unknown> keep(const_cast<Unknown*>(foreign));
    it = foreign_.emplace(foreign, std::make_pair(std::move(keep), nextNumber_++)).first;
  }
  return it->second.second;
}

TraceValue CallRecorder::objectValue(const char* iface, const Unknown* object) {
  if (!object) return TraceValue{};
  TraceValue v;
  v.kind = TraceValue::Kind::Object;
  const auto* traced = dynamic_cast<const Traced*>(object);
  v.text = label(iface, traced ? numberOf(traced->serial()) : numberOf(object));
  return v;
}

TraceValue CallRecorder::value(const std::string& text) {
  TraceValue v;
  v.kind = TraceValue::Kind::String;
  v.text = text;
  return v;
}

TraceValue CallRecorder::value(std::int32_t n) {
  return number(std::to_string(n));
}
TraceValue CallRecorder::value(std::int16_t n) {
  return number(std::to_string(n));
}
TraceValue CallRecorder::value(std::uint8_t n) {
  return number(std::to_string(n));
}
TraceValue CallRecorder::value(float n) {
  return number(formatFloat(n));
}

TraceValue CallRecorder::value(const Variant& variant) {
  TraceValue v;
  v.kind = TraceValue::Kind::Variant;
  v.variant = variant;
  return v;
}

TraceValue CallRecorder::value(const std::vector<std::int32_t>& list) {
  TraceValue v;
  v.kind = TraceValue::Kind::List;
  for (std::int32_t n : list) v.items.push_back(value(n));
  return v;
}

TraceValue CallRecorder::value(const Ref<host::IItemRef>& ref) {
  TraceValue v = value<host::IItemRef>(ref);
  if (!ref) return v;
  v.kind = TraceValue::Kind::ItemRef;
  if (const auto* own = dynamic_cast<const ItemRef*>(static_cast<const Unknown*>(ref.get()))) {
    v.refName = own->name();
    v.refKind = own->kind();
  } else {
    v.refName = ref->Name();
    v.refKind = ref->Kind();
  }
  return v;
}

namespace {

struct LiveObjects {
  std::mutex mutex;
  std::set<std::uint64_t> serials;
};

LiveObjects& live() {
  static LiveObjects objects;
  return objects;
}

}  // namespace

Traced::Traced() : serial_(serialCounter.fetch_add(1, std::memory_order_relaxed)) {
  LiveObjects& l = live();
  std::lock_guard lock(l.mutex);
  l.serials.insert(serial_);
}

Traced::~Traced() {
  LiveObjects& l = live();
  std::lock_guard lock(l.mutex);
  l.serials.erase(serial_);
}

std::size_t liveObjects(std::uint64_t since, std::uint64_t until) {
  LiveObjects& l = live();
  std::lock_guard lock(l.mutex);
  return static_cast<std::size_t>(
      std::distance(l.serials.lower_bound(since), l.serials.lower_bound(until)));
}

std::uint64_t nextSerial() noexcept {
  return serialCounter.load(std::memory_order_relaxed);
}

}  // namespace refhost
