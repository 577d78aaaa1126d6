#include "refhost/replay.h"

#include <algorithm>

#include "refhost/replay_steps.h"

namespace refhost {

Replay::Replay() = default;
Replay::Replay(Replay&&) noexcept = default;
Replay& Replay::operator=(Replay&&) noexcept = default;
Replay::~Replay() = default;

Replay Replay::compile(const CallRecorder& recorder, std::initializer_list<ReplayRoot> roots) {
  Replay replay;
  ReplayBuilder builder(recorder, replay);
  for (const ReplayRoot& root : roots) builder.root(root);
  const std::vector<TraceCall>& calls = recorder.calls();
  for (std::size_t i = 0; i < calls.size(); ++i) builder.add(calls[i], i);
  builder.finish();
  return replay;
}

template <class Each>
void Replay::walk(std::initializer_list<ReplayRoot> roots, Each each) {
  if (roots.size() != roots_.size())
    throw std::invalid_argument("replay run: " + std::to_string(roots.size()) + " roots for " +
                                std::to_string(roots_.size()));
  struct Release {
    Replay& self;
    ~Release() {
      for (const auto& slot : self.slots_) slot->clear();
    }
  } release{*this};
  auto root = roots.begin();
  for (const auto& [slot, type] : roots_) {
    if (*root->type_ != *type)
      throw std::invalid_argument("replay run: a root of another interface");
    if (slot) root->bind_(*slot, root->source_);
    ++root;
  }
  for (std::size_t i = 0; i < steps_.size(); ++i) each(i);
}

void Replay::run(std::initializer_list<ReplayRoot> roots) {
  walk(roots, [this](std::size_t i) {
    steps_[i]->run();
    for (std::size_t r = releaseBegin_[i]; r < releaseBegin_[i + 1]; ++r) releases_[r]->clear();
  });
}

void Replay::dryRun(std::initializer_list<ReplayRoot> roots) {
  walk(roots, [this](std::size_t i) {
    steps_[i]->dry();
    for (std::size_t r = releaseBegin_[i]; r < releaseBegin_[i + 1]; ++r) releases_[r]->clear();
  });
}

ReplayBuilder::ReplayBuilder(const CallRecorder& recorder, Replay& replay)
    : recorder_(recorder), replay_(replay) {}

void ReplayBuilder::root(const ReplayRoot& root) {
  replay::SlotBase* slot = nullptr;
  const auto* traced = dynamic_cast<const Traced*>(root.identity_);
  if (root.identity_ && !traced) replay::unreplayable("a root that is no reference-host object");
  if (traced) {
    if (std::optional<int> number = recorder_.numberOfSerial(traced->serial())) {
      std::unique_ptr<replay::SlotBase> owned = root.makeSlot_();
      slot = owned.get();
      replay_.slots_.push_back(std::move(owned));
      slots_[*number].push_back(slot);
    }
  }
  replay_.roots_.emplace_back(slot, root.type_);
}

void ReplayBuilder::add(const TraceCall& call, std::size_t position) {
  position_ = position;
  const std::string key = call.object.substr(0, call.object.find('#')) + "." + call.op;
  replay::StepMaker make = replay::stepMaker(key);
  if (!make) replay::unreplayable("no operation " + key);
  replay_.steps_.push_back(make(*this, call));
  callSteps_.push_back(replay_.steps_.size() - 1);
  ++replay_.calls_;
}

void ReplayBuilder::finish() {
  std::vector<std::vector<replay::SlotBase*>> after(replay_.steps_.size());
  for (const auto& [slot, position] : lastUse_) after[callSteps_[position]].push_back(slot);
  replay_.releaseBegin_.assign(1, 0);
  for (const auto& slots : after) {
    replay_.releases_.insert(replay_.releases_.end(), slots.begin(), slots.end());
    replay_.releaseBegin_.push_back(replay_.releases_.size());
  }
}

int ReplayBuilder::numberIn(const std::string& label) {
  const std::size_t hash = label.find('#');
  if (hash == std::string::npos) replay::unreplayable("an object label " + label);
  return std::atoi(label.c_str() + hash + 1);
}

replay::SlotBase* ReplayBuilder::find(int number, const std::type_info& type) {
  auto it = slots_.find(number);
  if (it == slots_.end()) return nullptr;
  for (replay::SlotBase* slot : it->second) {
    if (slot->type() != type) continue;
    touch(slot);
    return slot;
  }
  return nullptr;
}

const CallRecorder::CollectionView* ReplayBuilder::passedCollection(int number) const {
  for (const CallRecorder::CollectionView& view : recorder_.collectionViews())
    if (view.call == position_ && view.number == number) return &view;
  return nullptr;
}

std::optional<std::pair<int, std::int32_t>> ReplayBuilder::returnedHolder(int number) const {
  std::optional<std::uint64_t> serial = recorder_.serialOf(number);
  if (!serial) return std::nullopt;
  const std::vector<TraceCall>& calls = recorder_.calls();
  const auto& views = recorder_.collectionViews();
  // The latest collection returned before this call that holds the object.
  for (auto view = views.rbegin(); view != views.rend(); ++view) {
    if (view->call >= position_) continue;
    const std::optional<TraceValue>& result = calls[view->call].result;
    if (!result || result->kind != TraceValue::Kind::Object ||
        numberIn(result->text) != view->number)
      continue;
    auto at = std::find(view->serials.begin(), view->serials.end(), *serial);
    if (at != view->serials.end())
      return std::make_pair(view->number,
                            static_cast<std::int32_t>(at - view->serials.begin()) + 1);
  }
  return std::nullopt;
}

bool ReplayBuilder::madeByDriver(int number) const {
  std::optional<std::uint64_t> serial = recorder_.serialOf(number);
  return serial && recorder_.madeDuringRecording(*serial);
}

}  // namespace refhost
