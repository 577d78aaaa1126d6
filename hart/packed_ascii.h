#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "hart/bytes.h"
#include "hart/result.h"

namespace hart {

// Packed ASCII: six bits per character, four characters in three bytes. A field of `characters`
// characters takes packedWidth(characters) bytes: sizes that are not a multiple of four round up
// to whole 3-byte groups, the characters beyond the size being blanks.
constexpr std::size_t packedWidth(std::size_t characters) {
  return (characters + 3) / 4 * 3;
}

// The text space-padded to the field. Lower-case letters go as upper case; any other character
// outside 0x20-0x5F, or a text longer than `characters`, is refused.
Result<Bytes> packAscii(std::string_view text, std::size_t characters);
// The first `characters` characters of the field (exactly packedWidth bytes), trailing blanks
// removed.
std::string unpackAscii(ByteSpan bytes, std::size_t characters);

}  // namespace hart
