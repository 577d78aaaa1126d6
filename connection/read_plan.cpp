#include "connection/read_plan.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "connection/add_once.h"
#include "connection/set_cover.h"
#include "refhost/recorder.h"

namespace connection {
namespace {

constexpr std::size_t kLongAddress = 5;
constexpr std::size_t kShortAddress = 1;
// Delimiter, command, byte count and check byte around the address and the data.
constexpr std::size_t kFrameOverhead = 4;
constexpr int kDefaultPreambles = 5;

int preamblesOf(refhost::Session& session, const char* variable, int low) {
  const platform::Variant value = session.value(variable);
  if (!value.isNumeric()) return kDefaultPreambles;
  const double n = value.toDouble();
  return n >= low && n <= 20 && n == static_cast<int>(n) ? static_cast<int>(n) : kDefaultPreambles;
}

bool isIdentification(const Binding& b) {
  return b.command.number == 0;
}

// The bindings that go out as the same bytes: same command, same request data.
struct Group {
  std::vector<std::size_t> bindings;
  std::vector<std::string> brings;
};

std::vector<Group> groupsOf(const std::vector<Binding>& bindings) {
  std::vector<Group> groups;
  std::map<std::pair<int, hart::Bytes>, std::size_t> byKey;
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    const Binding& b = bindings[i];
    if (!b.request) continue;
    const auto key = std::make_pair(b.command.number, *b.request);
    auto [it, fresh] = byKey.emplace(key, groups.size());
    if (fresh) groups.emplace_back();
    Group& group = groups[it->second];
    group.bindings.push_back(i);
    for (const std::string& name : b.brings) addOnce(group.brings, name);
  }
  return groups;
}

}  // namespace

LineModel LineModel::of(refhost::Session& session) {
  LineModel line;
  line.requestPreambles = preamblesOf(session, "request_preambles", 2);
  line.responsePreambles = preamblesOf(session, "response_preambles", 5);
  return line;
}

std::size_t LineModel::requestFrame(std::size_t data, bool longAddress) const {
  return static_cast<std::size_t>(requestPreambles) + kFrameOverhead +
         (longAddress ? kLongAddress : kShortAddress) + data;
}

std::size_t LineModel::replyFrame(std::size_t data, bool longAddress) const {
  return static_cast<std::size_t>(responsePreambles) + kFrameOverhead +
         (longAddress ? kLongAddress : kShortAddress) + data;
}

double LineModel::seconds(std::size_t bytes) const {
  return static_cast<double>(bytes) * bitsPerByte / bitsPerSecond;
}

std::string PlannedRead::describe() const {
  const Binding& first = bindings.front();
  if (!ambiguous()) return first.describe();
  return first.command.name + " (" + std::to_string(first.command.number) + "), element " +
         std::to_string(first.index);
}

ReadPlanner::ReadPlanner(hostcomm::SessionHost& host)
    : host_(host), bindings_(enumerateBindings(host, kOperationRead)) {
  std::vector<std::string> brought;
  for (const Binding& b : bindings_)
    for (const std::string& name : b.brings) brought.push_back(name);
  std::sort(brought.begin(), brought.end());
  refhost::CallRecorder::Pause pause;
  for (const host::Ref<host::IItem>& item : host.session().items(host::ItemKind::Variable)) {
    const std::string name = item->ItemRef()->Name();
    if (std::binary_search(brought.begin(), brought.end(), name)) readable_.push_back(name);
  }
}

ReadPlan ReadPlanner::everything() const {
  return plan(PlanRequest{readable_, true});
}

ReadPlan ReadPlanner::plan(const PlanRequest& request) const {
  std::vector<std::string> wanted;
  for (const std::string& name : request.wanted) addOnce(wanted, name);
  const std::vector<Group> groups = groupsOf(bindings_);
  const LineModel line = this->line();
  ReadPlan plan;

  const auto readFor = [&](const Group& group, bool identification) {
    PlannedRead read;
    read.identification = identification;
    read.brings = group.brings;
    for (std::size_t i : group.bindings) {
      const Binding& b = bindings_[i];
      read.bindings.push_back(b);
      read.requestBytes = line.requestFrame(b.layout.request->size, !identification);
      read.replyBytes =
          std::max(read.replyBytes, line.replyFrame(b.layout.reply->size, !identification));
    }
    return read;
  };

  std::vector<std::string> already;
  std::optional<std::size_t> identificationGroup;
  if (request.identification)
    for (std::size_t g = 0; g < groups.size(); ++g)
      if (isIdentification(bindings_[groups[g].bindings.front()])) {
        identificationGroup = g;
        plan.reads.push_back(readFor(groups[g], true));
        already = groups[g].brings;
      }

  std::vector<std::string> elements;
  for (const std::string& name : wanted) {
    if (std::find(readable_.begin(), readable_.end(), name) == readable_.end()) {
      plan.unreadable.push_back(name);
      continue;
    }
    plan.covered.push_back(name);
    if (std::find(already.begin(), already.end(), name) == already.end()) elements.push_back(name);
  }

  CoverProblem problem;
  problem.elements = elements.size();
  std::vector<std::size_t> groupOfSet;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (identificationGroup == g) continue;
    CoverProblem::Set set;
    for (std::size_t e = 0; e < elements.size(); ++e)
      if (std::find(groups[g].brings.begin(), groups[g].brings.end(), elements[e]) !=
          groups[g].brings.end())
        set.elements.push_back(e);
    if (set.elements.empty()) continue;
    const PlannedRead read = readFor(groups[g], false);
    set.cost = line.seconds(read.requestBytes + read.replyBytes);
    problem.sets.push_back(std::move(set));
    groupOfSet.push_back(g);
  }
  const CoverSolution solution = exactCover(problem);
  plan.proven = solution.proven;

  std::vector<PlannedRead> chosen;
  for (std::size_t s : solution.chosen) chosen.push_back(readFor(groups[groupOfSet[s]], false));
  std::stable_sort(chosen.begin(), chosen.end(), [](const PlannedRead& a, const PlannedRead& b) {
    const Binding& x = a.bindings.front();
    const Binding& y = b.bindings.front();
    return std::make_tuple(a.ambiguous(), x.command.number, *x.request) <
           std::make_tuple(b.ambiguous(), y.command.number, *y.request);
  });
  for (PlannedRead& read : chosen) plan.reads.push_back(std::move(read));

  for (const PlannedRead& read : plan.reads) {
    ++plan.figures.transactions;
    plan.figures.requestBytes += read.requestBytes;
    plan.figures.replyBytes += read.replyBytes;
  }
  plan.figures.seconds = line.seconds(plan.figures.requestBytes + plan.figures.replyBytes);
  return plan;
}

LineFigures ReadPlanner::naive() const {
  const LineModel line = this->line();
  LineFigures figures;
  for (const Binding& b : bindings_) {
    const bool longAddress = !isIdentification(b);
    ++figures.transactions;
    figures.requestBytes += line.requestFrame(b.layout.request->size, longAddress);
    figures.replyBytes += line.replyFrame(b.layout.reply->size, longAddress);
  }
  figures.seconds = line.seconds(figures.requestBytes + figures.replyBytes);
  return figures;
}

}  // namespace connection
