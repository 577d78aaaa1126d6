/*
 * Tests NameIndex, the name lookup built for the variable, command and method catalogues. Every
 * registered name must be found at its own position within four probes. Matching is exact, the
 * first of equal names wins, and a missing name yields the catalogue size. findByName maps a name
 * to a pointer into the entry array, or nullptr.
 */
#include "model/catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/catalogue.h"
#include "methods/catalogue.h"
#include "variables/catalogue.h"

namespace model {
namespace {

// Every registered name is found at its own position, whatever the catalogue.
template <std::size_t N>
void expectEveryNameAtItsPosition(const std::array<std::string_view, N>& names,
                                  const NameIndex<N>& index) {
  // The failure message names the entry that was not found at its position.
  for (std::size_t i = 0; i < N; ++i) EXPECT_EQ(index.find(names[i]), i) << names[i];
  // Bounds the worst lookup of the index to four probes.
  EXPECT_LE(index.longestProbe(), 4u);
}

TEST(NameIndex, FindsEveryNameOfTheCatalogues) {
  expectEveryNameAtItsPosition(variables::kNames, variables::kNameIndex);
  expectEveryNameAtItsPosition(commands::kNames, commands::kNameIndex);
  expectEveryNameAtItsPosition(methods::kNames, methods::kNameIndex);
}

TEST(NameIndex, MatchesExactlyAndTheFirstOfEqualNamesWins) {
  static constexpr std::array<std::string_view, 6> kNames = {"alpha",
                                                             "beta",
                                                             "alpha",
                                                             "",
                                                             "a_rather_long_name_of_an_item",
                                                             "a_rather_long_name_of_an_iten"};
  // The size comes from the array, and constexpr means the index is built while compiling.
  static constexpr NameIndex kIndex{kNames};
  // The static_assert shows find also works in constant evaluation.
  static_assert(kIndex.find("alpha") == 0, "found while compiling, first of equal names");
  const struct {
    std::string text;
    std::size_t position;
  } cases[] = {
      {"alpha", 0},
      {"beta", 1},
      {"", 3},
      {"a_rather_long_name_of_an_item", 4},
      {"a_rather_long_name_of_an_iten", 5},
      {"Alpha", 6},
      {"alpha ", 6},
      {"alph", 6},
      {"a_rather_long_name_of_an_itex", 6},
      {std::string("alpha\0", 6), 6},
  };
  // Position 6, one past the last entry, means not found. A changed case, a trailing space, a
  // prefix, a changed last character and an embedded NUL all miss.
  for (const auto& c : cases) EXPECT_EQ(kIndex.find(c.text), c.position) << c.text;
}

TEST(NameIndex, FindByNameGivesTheEntryOrNone) {
  // A found name gives the address of the matching entry itself: here the last name and the last
  // entry.
  EXPECT_EQ(findByName(variables::kVariables, variables::kNameIndex, variables::kNames.back()),
            &variables::kVariables.back());
  EXPECT_EQ(findByName(variables::kVariables, variables::kNameIndex, "no_such_variable"), nullptr);
}

}  // namespace
}  // namespace model
