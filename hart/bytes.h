#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hart {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// "82 11 95 ..." (upper case, one blank between bytes).
std::string toHex(ByteSpan bytes);
// Hex digits in pairs; blanks, colons and dashes between pairs are ignored. Nothing on any
// other character or an odd digit count.
std::optional<Bytes> parseHex(std::string_view text);

}  // namespace hart
