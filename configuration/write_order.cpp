#include "configuration/write_order.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "connection/dependencies.h"

namespace configuration {
namespace {

using Edge = std::pair<std::size_t, std::size_t>;  // from the step written first to the later

std::string cycleText(const std::vector<Dependency>& cycle) {
  std::string text = "the description orders these writes in a circle:";
  for (const Dependency& d : cycle)
    text += " " + d.variable + " after " + d.on + " (" + describe(d.because) + ");";
  text.back() = '.';
  return text + " No order meets them, so nothing is written.";
}

class Graph {
 public:
  explicit Graph(const std::vector<std::vector<std::string>>& steps)
      : size_(steps.size()), next_(steps.size()) {
    for (std::size_t i = 0; i < steps.size(); ++i)
      for (const std::string& name : steps[i]) stepOf_.emplace(name, i);
  }

  // The edge a dependency stands for, when it joins two different steps.
  std::optional<Edge> edgeOf(const Dependency& d) const {
    const auto from = stepOf_.find(d.on);
    const auto to = stepOf_.find(d.variable);
    if (from == stepOf_.end() || to == stepOf_.end() || from->second == to->second)
      return std::nullopt;
    return Edge{from->second, to->second};
  }

  void add(const Edge& edge, const Dependency& d) {
    edges_[edge].push_back(d);
    next_[edge.first].insert(edge.second);
  }
  bool has(const Edge& edge) const { return edges_.contains(edge); }

  bool reaches(std::size_t from, std::size_t to) const {
    std::vector<bool> seen(size_, false);
    std::vector<std::size_t> pending{from};
    while (!pending.empty()) {
      const std::size_t at = pending.back();
      pending.pop_back();
      if (at == to) return true;
      if (seen[at]) continue;
      seen[at] = true;
      pending.insert(pending.end(), next_[at].begin(), next_[at].end());
    }
    return false;
  }

  // Kahn's order, the lowest step first among those ready; the steps left over lie on circles.
  std::vector<std::size_t> order(std::vector<std::size_t>& left) const {
    std::vector<std::size_t> incoming(size_, 0);
    for (const auto& [edge, deps] : edges_) ++incoming[edge.second];
    std::set<std::size_t> ready;
    for (std::size_t i = 0; i < size_; ++i)
      if (incoming[i] == 0) ready.insert(i);
    std::vector<std::size_t> out;
    while (!ready.empty()) {
      const std::size_t next = *ready.begin();
      ready.erase(ready.begin());
      out.push_back(next);
      for (const std::size_t later : next_[next])
        if (--incoming[later] == 0) ready.insert(later);
    }
    for (std::size_t i = 0; i < size_; ++i)
      if (incoming[i] > 0) left.push_back(i);
    return out;
  }

  // A circle through the steps left over: every one of them has an edge from another.
  std::vector<Dependency> circle(const std::vector<std::size_t>& left) const {
    const std::set<std::size_t> open(left.begin(), left.end());
    std::vector<std::size_t> path{left.front()};
    std::vector<Dependency> back;  // back[i]: path[i] after path[i + 1]
    while (true) {
      const std::size_t at = path.back();
      for (const auto& [edge, deps] : edges_)
        if (edge.second == at && open.contains(edge.first)) {
          back.push_back(deps.front());
          path.push_back(edge.first);
          break;
        }
      const auto first = std::find(path.begin(), path.end() - 1, path.back());
      if (first != path.end() - 1) {
        std::vector<Dependency> cycle(back.begin() + (first - path.begin()), back.end());
        std::reverse(cycle.begin(), cycle.end());
        return cycle;
      }
    }
  }

  std::vector<std::vector<Dependency>> after() const {
    std::vector<std::vector<Dependency>> out(size_);
    for (const auto& [edge, deps] : edges_)
      for (const Dependency& d : deps) out[edge.second].push_back(d);
    return out;
  }

 private:
  std::size_t size_;
  std::map<std::string, std::size_t> stepOf_;
  std::map<Edge, std::vector<Dependency>> edges_;
  std::vector<std::set<std::size_t>> next_;  // the steps each step comes before
};

}  // namespace

const char* describe(Because because) {
  switch (because) {
    case Because::Reads:
      return "its procedures read it";
    case Because::Unit:
      return "it holds its unit";
    case Because::Sends:
      return "its write also sends it";
    case Because::Refresh:
      return "writing it changes it on the device";
  }
  return "";
}

std::vector<Dependency> dependenciesOf(refhost::Session& session, const std::string& variable) {
  std::vector<Dependency> out;
  for (const std::string& name : connection::variablesReadBy(session, variable))
    out.push_back({variable, name, Because::Reads});
  if (const std::optional<std::string> unit = connection::unitVariableOf(session, variable))
    if (*unit != variable) out.push_back({variable, *unit, Because::Unit});
  return out;
}

std::vector<Dependency> refreshedAfter(refhost::Session& session, const std::string& variable) {
  std::vector<Dependency> out;
  for (const std::string& name : connection::refreshedBy(session, variable))
    if (name != variable) out.push_back({name, variable, Because::Refresh});
  return out;
}

CycleError::CycleError(std::vector<Dependency> cycle)
    : std::runtime_error(cycleText(cycle)), cycle_(std::move(cycle)) {}

WriteOrder orderWrites(const std::vector<std::vector<std::string>>& steps,
                       const std::vector<Dependency>& required,
                       const std::vector<Dependency>& preferred) {
  Graph graph(steps);
  for (const Dependency& d : required)
    if (const std::optional<Edge> edge = graph.edgeOf(d)) graph.add(*edge, d);
  std::vector<std::size_t> left;
  graph.order(left);
  if (!left.empty()) throw CycleError(graph.circle(left));
  for (const Dependency& d : preferred) {
    const std::optional<Edge> edge = graph.edgeOf(d);
    if (!edge) continue;
    if (graph.has(*edge) || !graph.reaches(edge->second, edge->first)) graph.add(*edge, d);
  }
  WriteOrder out;
  out.order = graph.order(left);
  out.after = graph.after();
  return out;
}

}  // namespace configuration
