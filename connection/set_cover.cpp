#include "connection/set_cover.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>

namespace connection {
namespace {

constexpr double kCostEpsilon = 1e-9;

// A fixed-size bit set over the elements.
class Bits {
 public:
  explicit Bits(std::size_t size) : words_((size + 63) / 64) {}

  void set(std::size_t i) { words_[i / 64] |= std::uint64_t{1} << (i % 64); }
  bool test(std::size_t i) const { return (words_[i / 64] >> (i % 64) & 1) != 0; }
  std::size_t count() const {
    std::size_t n = 0;
    for (std::uint64_t w : words_) n += static_cast<std::size_t>(std::popcount(w));
    return n;
  }
  // Elements of both sets.
  std::size_t common(const Bits& other) const {
    std::size_t n = 0;
    for (std::size_t w = 0; w < words_.size(); ++w)
      n += static_cast<std::size_t>(std::popcount(words_[w] & other.words_[w]));
    return n;
  }
  Bits without(const Bits& other) const {
    Bits out = *this;
    for (std::size_t w = 0; w < words_.size(); ++w) out.words_[w] &= ~other.words_[w];
    return out;
  }
  void add(const Bits& other) {
    for (std::size_t w = 0; w < words_.size(); ++w) words_[w] |= other.words_[w];
  }

 private:
  std::vector<std::uint64_t> words_;
};

struct Prepared {
  std::vector<Bits> sets;
  std::vector<double> costs;
  std::vector<std::vector<std::size_t>> coveredBy;  // element -> the sets that hold it
  Bits coverable;
  std::vector<std::size_t> uncoverable;

  explicit Prepared(const CoverProblem& problem)
      : coveredBy(problem.elements), coverable(problem.elements) {
    for (std::size_t s = 0; s < problem.sets.size(); ++s) {
      Bits bits(problem.elements);
      for (std::size_t e : problem.sets[s].elements) {
        if (e >= problem.elements || bits.test(e)) continue;
        bits.set(e);
        coveredBy[e].push_back(s);
        coverable.set(e);
      }
      sets.push_back(std::move(bits));
      costs.push_back(problem.sets[s].cost);
    }
    for (std::size_t e = 0; e < problem.elements; ++e)
      if (coveredBy[e].empty()) uncoverable.push_back(e);
  }
};

CoverSolution finish(const Prepared& prepared, std::vector<std::size_t> chosen, bool proven) {
  std::sort(chosen.begin(), chosen.end());
  CoverSolution out;
  for (std::size_t s : chosen) out.cost += prepared.costs[s];
  out.chosen = std::move(chosen);
  out.proven = proven;
  out.uncoverable = prepared.uncoverable;
  return out;
}

std::vector<std::size_t> greedy(const Prepared& prepared) {
  std::vector<std::size_t> chosen;
  Bits uncovered = prepared.coverable;
  while (uncovered.count() > 0) {
    std::size_t best = 0, bestGain = 0;
    for (std::size_t s = 0; s < prepared.sets.size(); ++s) {
      const std::size_t gain = prepared.sets[s].common(uncovered);
      if (gain > bestGain || (gain == bestGain && gain > 0 &&
                              prepared.costs[s] < prepared.costs[best] - kCostEpsilon)) {
        best = s;
        bestGain = gain;
      }
    }
    chosen.push_back(best);
    uncovered = uncovered.without(prepared.sets[best]);
  }
  // A set chosen early may be covered by the later ones: drop the dearest redundant ones first.
  std::vector<std::size_t> order(chosen.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return prepared.costs[chosen[a]] > prepared.costs[chosen[b]];
  });
  std::vector<bool> dropped(chosen.size(), false);
  for (std::size_t candidate : order) {
    Bits rest(prepared.coveredBy.size());
    for (std::size_t i = 0; i < chosen.size(); ++i)
      if (i != candidate && !dropped[i]) rest.add(prepared.sets[chosen[i]]);
    if (prepared.coverable.without(rest).count() == 0) dropped[candidate] = true;
  }
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < chosen.size(); ++i)
    if (!dropped[i]) kept.push_back(chosen[i]);
  return kept;
}

class Search {
 public:
  Search(const Prepared& prepared, std::size_t budget, std::vector<std::size_t> start)
      : p_(prepared), budget_(budget), best_(std::move(start)) {
    for (std::size_t s : best_) bestCost_ += p_.costs[s];
    minCost_ = p_.costs.empty() ? 0 : *std::min_element(p_.costs.begin(), p_.costs.end());
  }

  void run() {
    std::vector<std::size_t> chosen;
    visit(p_.coverable, chosen, 0);
  }
  bool exhausted() const { return exhausted_; }
  const std::vector<std::size_t>& best() const { return best_; }

 private:
  bool improves(std::size_t count, double cost) const {
    return count < best_.size() || (count == best_.size() && cost < bestCost_ - kCostEpsilon);
  }

  void visit(const Bits& uncovered, std::vector<std::size_t>& chosen, double cost) {
    if (exhausted_ || ++nodes_ > budget_) {
      exhausted_ = true;
      return;
    }
    const std::size_t remaining = uncovered.count();
    if (remaining == 0) {
      if (improves(chosen.size(), cost)) {
        best_ = chosen;
        bestCost_ = cost;
      }
      return;
    }
    std::size_t maxGain = 0;
    for (const Bits& set : p_.sets) maxGain = std::max(maxGain, set.common(uncovered));
    const std::size_t more = (remaining + maxGain - 1) / maxGain;
    if (!improves(chosen.size() + more, cost + static_cast<double>(more) * minCost_)) return;

    // Some set must cover the element with the fewest candidates: branch over those.
    std::size_t pick = 0, fewest = SIZE_MAX;
    for (std::size_t e = 0; e < p_.coveredBy.size(); ++e)
      if (uncovered.test(e) && p_.coveredBy[e].size() < fewest) {
        pick = e;
        fewest = p_.coveredBy[e].size();
      }
    std::vector<std::size_t> candidates = p_.coveredBy[pick];
    std::vector<std::size_t> gains(p_.sets.size(), 0);
    for (std::size_t s : candidates) gains[s] = p_.sets[s].common(uncovered);
    std::stable_sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
      if (gains[a] != gains[b]) return gains[a] > gains[b];
      return p_.costs[a] < p_.costs[b];
    });
    for (std::size_t s : candidates) {
      chosen.push_back(s);
      visit(uncovered.without(p_.sets[s]), chosen, cost + p_.costs[s]);
      chosen.pop_back();
      if (exhausted_) return;
    }
  }

  const Prepared& p_;
  std::size_t budget_;
  std::size_t nodes_ = 0;
  bool exhausted_ = false;
  std::vector<std::size_t> best_;
  double bestCost_ = 0;
  double minCost_ = 0;
};

}  // namespace

CoverSolution greedyCover(const CoverProblem& problem) {
  const Prepared prepared(problem);
  return finish(prepared, greedy(prepared), false);
}

CoverSolution exactCover(const CoverProblem& problem, std::size_t nodeBudget) {
  const Prepared prepared(problem);
  Search search(prepared, nodeBudget, greedy(prepared));
  search.run();
  return finish(prepared, search.best(), !search.exhausted());
}

}  // namespace connection
