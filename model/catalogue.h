#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

// What every catalogue shares: its entries are a constant table in the order of the description,
// and everything else (the registration order, the names, the lookup) is derived from them.
namespace model {

// The first catalogue entry whose name equals `name` exactly (case-sensitive, no trimming), in
// catalogue order; nullptr when none does.
template <class Entry>
constexpr const Entry* findByName(std::span<const Entry> catalogue, std::string_view name) {
  for (const Entry& entry : catalogue)
    if (entry.name == name) return &entry;
  return nullptr;
}

// The tables one after the other, as one table.
template <class Entry, std::size_t... N>
constexpr std::array<Entry, (N + ...)> join(const Entry (&... tables)[N]) {
  std::array<Entry, (N + ...)> all{};
  std::size_t next = 0;
  ((std::copy(std::begin(tables), std::end(tables), all.begin() + next), next += N), ...);
  return all;
}

// The entries' names, in their order.
template <class Entry, std::size_t N>
constexpr std::array<std::string_view, N> namesOf(const std::array<Entry, N>& entries) {
  std::array<std::string_view, N> names{};
  for (std::size_t i = 0; i < N; ++i) names[i] = entries[i].name;
  return names;
}
template <class Entry, std::size_t N>
constexpr std::array<std::string_view, N> namesOf(const Entry (&entries)[N]) {
  std::array<std::string_view, N> names{};
  for (std::size_t i = 0; i < N; ++i) names[i] = entries[i].name;
  return names;
}

// No name twice: the registration of an item must be unambiguous.
template <std::size_t N>
constexpr bool unique(const std::array<std::string_view, N>& names) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i + 1; j < N; ++j)
      if (names[i] == names[j]) return false;
  return true;
}

}  // namespace model
