#include "refhost/recorder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <iterator>
#include <mutex>

#include "refhost/item_objects.h"

namespace refhost {

struct alignas(64) SerialBlock {
  explicit SerialBlock(std::uint64_t f) : first(f) {}
  const std::uint64_t first;
  std::atomic<std::int64_t> live{0};
};

namespace {

thread_local CallRecorder* activeRecorder = nullptr;

// Serials are handed out in blocks, one block per thread at a time, so that threads making
// objects side by side share neither a counter nor a lock. Each block counts its objects alive.
constexpr std::uint64_t kSerialBlock = 4096;

// Every block handed out, in serial order; kept to the end of the process, as objects may
// outlive any static.
struct SerialBlocks {
  std::mutex mutex;
  std::deque<SerialBlock> all;
  std::atomic<std::uint64_t> next{1};
};

SerialBlocks& serialBlocks() {
  static SerialBlocks& blocks = *new SerialBlocks;
  return blocks;
}

thread_local SerialBlock* block = nullptr;
thread_local std::uint64_t blockNext = 0;
thread_local std::uint64_t blockEnd = 0;

SerialBlock& currentBlock() {
  if (blockNext == blockEnd) {
    SerialBlocks& blocks = serialBlocks();
    std::lock_guard lock(blocks.mutex);
    block =
        &blocks.all.emplace_back(blocks.next.fetch_add(kSerialBlock, std::memory_order_relaxed));
    blockNext = block->first;
    blockEnd = blockNext + kSerialBlock;
  }
  return *block;
}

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
    case Kind::Hidden:
      return "****";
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

CallRecorder::CallRecorder() : firstSerial_(nextSerial()) {}

CallRecorder::~CallRecorder() {
  if (activeRecorder == this) activeRecorder = nullptr;
}

void CallRecorder::start() {
  // A recording begins at its first start: objects made from then on were made during it.
  if (calls_.empty()) firstSerial_ = nextSerial();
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
  views_.clear();
  firstSerial_ = nextSerial();
}

std::optional<std::uint64_t> CallRecorder::serialOf(int number) const {
  for (const auto& [serial, n] : numbers_)
    if (n == number) return serial;
  return std::nullopt;
}

std::optional<int> CallRecorder::numberOfSerial(std::uint64_t serial) const {
  auto it = numbers_.find(serial);
  return it == numbers_.end() ? std::nullopt : std::optional<int>(it->second);
}

void CallRecorder::viewCollection(const platform::Collection& collection, int number) {
  CollectionView view;
  view.call = calls_.size();
  view.number = number;
  view.copy = platform::Collection::create();
  view.targets = std::make_shared<CollectionView::Targets>();
  for (std::int32_t position = 1; position <= collection.Count(); ++position) {
    const Variant& item = collection.Item(position);
    Variant copied = item;
    std::uint64_t serial = 0;
    switch (item.type()) {
      case platform::VarType::I4ByRef:
        copied = Variant::i4ByRef(view.targets->integers.emplace_back(item.asI4ByRef()));
        break;
      case platform::VarType::I4ArrayByRef:
        copied = Variant::i4ArrayByRef(view.targets->arrays.emplace_back(item.asI4ArrayByRef()));
        break;
      case platform::VarType::Object:
        if (const auto* traced = dynamic_cast<const Traced*>(item.asObject().get()))
          serial = traced->serial();
        break;
      default:
        break;
    }
    view.copy->Add(std::move(copied), collection.KeyAt(position));
    view.serials.push_back(serial);
  }
  views_.push_back(std::move(view));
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
  const int number = traced ? numberOf(traced->serial()) : numberOf(object);
  v.text = label(iface, number);
  if (const auto* collection = dynamic_cast<const platform::Collection*>(object))
    viewCollection(*collection, number);
  return v;
}

TraceValue CallRecorder::value(std::string_view text) {
  TraceValue v;
  v.kind = TraceValue::Kind::String;
  v.text = text;
  return v;
}

TraceValue CallRecorder::wholeNumber(std::int64_t n) {
  if (std::find(hidden_.begin(), hidden_.end(), n) == hidden_.end())
    return refhost::number(std::to_string(n));
  TraceValue v;
  v.kind = TraceValue::Kind::Hidden;
  return v;
}

TraceValue CallRecorder::value(std::int32_t n) {
  return wholeNumber(std::int64_t{n});
}
TraceValue CallRecorder::value(std::int16_t n) {
  return wholeNumber(std::int64_t{n});
}
TraceValue CallRecorder::value(std::uint8_t n) {
  return wholeNumber(std::int64_t{n});
}
TraceValue CallRecorder::value(float n) {
  return refhost::number(formatFloat(n));
}

TraceValue CallRecorder::value(const Variant& variant) {
  if (variant.isNumeric() && variant.toDouble() == std::floor(variant.toDouble()) &&
      std::abs(variant.toDouble()) < 1e15) {
    TraceValue masked = wholeNumber(static_cast<std::int64_t>(variant.toDouble()));
    if (masked.kind == TraceValue::Kind::Hidden) return masked;
  }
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

Traced::Traced() : block_(&currentBlock()), serial_(blockNext++) {
  block_->live.fetch_add(1, std::memory_order_relaxed);
}

Traced::~Traced() {
  block_->live.fetch_sub(1, std::memory_order_relaxed);
}

// Blocks end where the counter stood when a block was taken, and nextSerial() starts a new block
// for its thread: counting whole blocks counts exactly the serials from `since` to `until`.
std::size_t liveObjects(std::uint64_t since, std::uint64_t until) {
  SerialBlocks& blocks = serialBlocks();
  std::lock_guard lock(blocks.mutex);
  auto b = std::lower_bound(blocks.all.begin(), blocks.all.end(), since,
                            [](const SerialBlock& x, std::uint64_t s) { return x.first < s; });
  std::int64_t live = 0;
  for (; b != blocks.all.end() && b->first < until; ++b)
    live += b->live.load(std::memory_order_relaxed);
  return static_cast<std::size_t>(live);
}

// The objects this thread makes from now on get this serial or a later one.
std::uint64_t nextSerial() noexcept {
  blockNext = blockEnd = 0;
  return serialBlocks().next.load(std::memory_order_relaxed);
}

}  // namespace refhost
