#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A 128-bit class or interface identifier. The text form is
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; the memory layout stores the first three fields
// little-endian, the last eight bytes as they are.
struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  // Throws std::invalid_argument on malformed text; braces are optional.
  static Guid parse(std::string_view text);
  std::string toString() const;  // upper-case, with braces
  std::array<std::uint8_t, 16> bytes() const;
  static Guid fromBytes(const std::array<std::uint8_t, 16>& bytes);

  friend constexpr bool operator==(const Guid&, const Guid&) = default;
  friend constexpr auto operator<=>(const Guid&, const Guid&) = default;
};

}  // namespace platform
