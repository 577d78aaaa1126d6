#include "hart/packed_ascii.h"

namespace hart {
namespace {

// The text in double quotes, built by appending (a literal in front of a string makes GCC 12 see
// an overlapping copy at -O3 that is not there).
std::string quoted(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

}  // namespace

Result<Bytes> packAscii(std::string_view text, std::size_t characters) {
  if (text.size() > characters)
    return Error{ErrorCode::ValueNotEncodable,
                 quoted(text) + " is longer than " + std::to_string(characters) + " characters"};
  const std::size_t groups = packedWidth(characters) / 3;
  Bytes out;
  out.reserve(groups * 3);
  for (std::size_t g = 0; g < groups; ++g) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t at = g * 4 + i;
      unsigned char c = at < text.size() ? static_cast<unsigned char>(text[at]) : ' ';
      if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
      if (c < 0x20 || c > 0x5F)
        return Error{ErrorCode::ValueNotEncodable,
                     quoted(text) + ": character " + std::to_string(at + 1) +
                         " cannot be sent as packed ASCII (only blank to '_' and letters)"};
      bits = bits << 6 | (c & 0x3F);
    }
    out.push_back(static_cast<std::uint8_t>(bits >> 16));
    out.push_back(static_cast<std::uint8_t>(bits >> 8));
    out.push_back(static_cast<std::uint8_t>(bits));
  }
  return out;
}

std::string unpackAscii(ByteSpan bytes, std::size_t characters) {
  std::string out;
  const std::size_t groups = bytes.size() / 3;
  for (std::size_t g = 0; g < groups && out.size() < characters; ++g) {
    const std::uint32_t bits =
        std::uint32_t{bytes[g * 3]} << 16 | std::uint32_t{bytes[g * 3 + 1]} << 8 | bytes[g * 3 + 2];
    for (int i = 3; i >= 0 && out.size() < characters; --i) {
      const unsigned six = bits >> (6 * i) & 0x3F;
      // Codes 0x00-0x1F stand for 0x40-0x5F ('@' to '_'), codes 0x20-0x3F for themselves.
      out += static_cast<char>(six < 0x20 ? six + 0x40 : six);
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace hart
