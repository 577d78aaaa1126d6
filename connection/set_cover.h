#pragma once

#include <cstddef>
#include <vector>

// Choosing the fewest transactions that bring every wanted value is a set-cover problem: each
// transaction covers the variables its reply carries. These solvers know nothing of HART.
namespace connection {

struct CoverProblem {
  struct Set {
    std::vector<std::size_t> elements;  // each below `elements`
    double cost = 0;                    // the tie-breaker among covers of the same size
  };
  std::size_t elements = 0;
  std::vector<Set> sets;
};

struct CoverSolution {
  std::vector<std::size_t> chosen;       // indices into CoverProblem::sets, ascending
  double cost = 0;                       // total cost of the chosen sets
  bool proven = false;                   // no cover has fewer sets, nor as few at lower cost
  std::vector<std::size_t> uncoverable;  // elements that no set covers, ascending
};

// The classic greedy cover (most newly covered elements first, the cheaper set on a tie), with
// sets that turn out redundant dropped afterwards. Never proven.
CoverSolution greedyCover(const CoverProblem& problem);

// The fewest sets that cover every coverable element, the cheapest such cover among equals:
// branch and bound over the uncovered element with the fewest candidate sets, starting from the
// greedy cover. Gives up after `nodeBudget` search nodes with the best cover found so far, not
// proven.
CoverSolution exactCover(const CoverProblem& problem, std::size_t nodeBudget = 2'000'000);

}  // namespace connection
