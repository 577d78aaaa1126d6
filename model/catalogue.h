#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

// What every catalogue shares: its entries are a constant table in the order of the description,
// and everything else (the registration order, the names, the lookup) is derived from them.
namespace model {

// The positions of a catalogue's names, hashed when the catalogue is compiled: finding a name
// costs the same wherever it stands in the catalogue. Equal names are inserted in catalogue order
// and share their probe sequence, so the first of them is still the one found.
template <std::size_t N>
class NameIndex {
 public:
  consteval explicit NameIndex(const std::array<std::string_view, N>& names) : names_(names) {
    for (std::size_t i = 0; i < N; ++i) {
      std::size_t slot = home(names[i]);
      while (slots_[slot] != 0) slot = (slot + 1) & kMask;
      slots_[slot] = static_cast<std::uint16_t>(i + 1);
    }
  }

  // The position of the first name equal to `name` exactly (case-sensitive, no trimming); N
  // when none is.
  constexpr std::size_t find(std::string_view name) const noexcept {
    for (std::size_t slot = home(name); slots_[slot] != 0; slot = (slot + 1) & kMask)
      if (names_[slots_[slot] - 1u] == name) return slots_[slot] - 1u;
    return N;
  }

  // The most names a lookup of a registered name compares, for the check that hashing spreads
  // them.
  constexpr std::size_t longestProbe() const noexcept {
    std::size_t longest = 0;
    for (std::size_t i = 0; i < N; ++i) {
      std::size_t probes = 1;
      for (std::size_t slot = home(names_[i]); slots_[slot] != i + 1; slot = (slot + 1) & kMask)
        ++probes;
      longest = std::max(longest, probes);
    }
    return longest;
  }

 private:
  // At most a quarter of the slots are used, so probe sequences stay short.
  static constexpr std::size_t kSlots = std::bit_ceil(4 * N + 4);
  static constexpr std::size_t kMask = kSlots - 1;
  static_assert(N < 0xFFFF, "positions are kept in 16 bits");

  // Up to eight characters from `at`, little-endian.
  static constexpr std::uint64_t word(std::string_view text, std::size_t at) noexcept {
    std::uint64_t w = 0;
    if (std::endian::native == std::endian::little && !std::is_constant_evaluated() &&
        text.size() - at >= 8) {
      std::memcpy(&w, text.data() + at, 8);
      return w;
    }
    for (std::size_t i = 0; i < 8 && at + i < text.size(); ++i)
      w |= std::uint64_t{static_cast<unsigned char>(text[at + i])} << (8 * i);
    return w;
  }

  // The length and the first and last eight characters: a fixed cost whatever the name's length,
  // and enough to tell the names of a description apart.
  static constexpr std::size_t home(std::string_view text) noexcept {
    const std::size_t tail = text.size() > 8 ? text.size() - 8 : 0;
    std::uint64_t h = word(text, 0) * 0x9E3779B97F4A7C15u;
    h ^= (word(text, tail) + text.size()) * 0xC2B2AE3D27D4EB4Fu;
    h ^= h >> 31;
    h *= 0x165667B19E3779F9u;
    h ^= h >> 29;
    return static_cast<std::size_t>(h) & kMask;
  }

  std::array<std::string_view, N> names_;
  std::array<std::uint16_t, kSlots> slots_{};
};

// The entry named `name` through the catalogue's index; nullptr when none is.
template <class Entries, std::size_t N>
constexpr auto findByName(const Entries& entries, const NameIndex<N>& index,
                          std::string_view name) noexcept -> decltype(&entries[0]) {
  const std::size_t at = index.find(name);
  return at < N ? &entries[at] : nullptr;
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
