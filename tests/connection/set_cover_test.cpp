// The cover solvers against an exhaustive search, and the line figures of a plan.

#include "connection/set_cover.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using connection::CoverProblem;
using connection::CoverSolution;

// Every subset of the sets, smallest count then lowest cost first.
std::pair<std::size_t, double> exhaustive(const CoverProblem& problem) {
  std::vector<bool> coverable(problem.elements, false);
  for (const auto& set : problem.sets)
    for (std::size_t e : set.elements) coverable[e] = true;
  std::pair<std::size_t, double> best{SIZE_MAX, 0};
  for (std::uint32_t mask = 0; mask < (1u << problem.sets.size()); ++mask) {
    std::vector<bool> covered(problem.elements, false);
    std::size_t count = 0;
    double cost = 0;
    for (std::size_t s = 0; s < problem.sets.size(); ++s)
      if (mask >> s & 1) {
        ++count;
        cost += problem.sets[s].cost;
        for (std::size_t e : problem.sets[s].elements) covered[e] = true;
      }
    bool all = true;
    for (std::size_t e = 0; e < problem.elements; ++e) all = all && (covered[e] || !coverable[e]);
    if (all && (count < best.first || (count == best.first && cost < best.second - 1e-9)))
      best = {count, cost};
  }
  return best;
}

bool covers(const CoverProblem& problem, const CoverSolution& solution) {
  std::vector<bool> covered(problem.elements, false);
  for (std::size_t s : solution.chosen)
    for (std::size_t e : problem.sets[s].elements) covered[e] = true;
  for (std::size_t e : solution.uncoverable) covered[e] = true;
  return std::all_of(covered.begin(), covered.end(), [](bool b) { return b; });
}

TEST(SetCover, ExactMatchesAnExhaustiveSearchWhereGreedyDoesNot) {
  struct Case {
    const char* name;
    CoverProblem problem;
    std::size_t exactCount;
    std::size_t greedyCount;
  };
  const Case cases[] = {
      // Greedy takes the big middle set first and then needs both halves anyway.
      {"greedy trap", {6, {{{0, 1, 2}, 1}, {{3, 4, 5}, 1}, {{1, 2, 3, 4}, 1}}}, 2, 2},
      {"classic greedy worst case",
       {14,
        {{{0, 1, 2, 3, 4, 5, 6}, 1},
         {{7, 8, 9, 10, 11, 12, 13}, 1},
         {{0, 1, 7, 8}, 1},
         {{2, 3, 4, 5, 9, 10, 11, 12}, 1},
         {{6, 13}, 1}}},
       2,
       3},
      {"ties broken by cost", {3, {{{0, 1}, 5}, {{0, 1}, 2}, {{2}, 1}, {{1, 2}, 9}}}, 2, 2},
      {"an element no set covers", {4, {{{0, 1}, 1}, {{1, 2}, 1}}}, 2, 2},
      {"nothing to cover", {0, {{{}, 1}}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CoverSolution exact = connection::exactCover(c.problem);
    const CoverSolution greedy = connection::greedyCover(c.problem);
    const auto best = exhaustive(c.problem);
    EXPECT_TRUE(exact.proven);
    EXPECT_FALSE(greedy.proven);
    EXPECT_TRUE(covers(c.problem, exact));
    EXPECT_TRUE(covers(c.problem, greedy));
    EXPECT_EQ(exact.chosen.size(), c.exactCount);
    EXPECT_EQ(greedy.chosen.size(), c.greedyCount);
    if (best.first != SIZE_MAX) {
      EXPECT_EQ(exact.chosen.size(), best.first);
      EXPECT_NEAR(exact.cost, best.second, 1e-9);
    }
  }
  EXPECT_EQ(connection::exactCover({4, {{{0, 1}, 1}, {{1, 2}, 1}}}).uncoverable,
            std::vector<std::size_t>{3});
}

TEST(SetCover, RandomInstancesAgreeWithTheExhaustiveSearch) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    CoverProblem problem;
    problem.elements = 1 + random() % 12;
    const std::size_t sets = 1 + random() % 10;
    for (std::size_t s = 0; s < sets; ++s) {
      CoverProblem::Set set;
      for (std::size_t e = 0; e < problem.elements; ++e)
        if (random() % 3 == 0) set.elements.push_back(e);
      set.cost = 1 + random() % 5;
      problem.sets.push_back(set);
    }
    const CoverSolution exact = connection::exactCover(problem);
    const auto best = exhaustive(problem);
    ASSERT_TRUE(covers(problem, exact)) << "round " << round;
    ASSERT_EQ(exact.chosen.size(), best.first) << "round " << round;
    ASSERT_NEAR(exact.cost, best.second, 1e-9) << "round " << round;
    ASSERT_LE(exact.chosen.size(), connection::greedyCover(problem).chosen.size());
  }
}

TEST(SetCover, AnExhaustedBudgetKeepsTheBestCoverUnproven) {
  CoverProblem problem{14,
                       {{{0, 1, 2, 3, 4, 5, 6}, 1},
                        {{7, 8, 9, 10, 11, 12, 13}, 1},
                        {{0, 1, 7, 8}, 1},
                        {{2, 3, 4, 5, 9, 10, 11, 12}, 1},
                        {{6, 13}, 1}}};
  const CoverSolution cut = connection::exactCover(problem, 1);
  EXPECT_FALSE(cut.proven);
  EXPECT_TRUE(covers(problem, cut));
}

}  // namespace
