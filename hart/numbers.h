#pragma once

#include <cstddef>
#include <cstdint>

#include "hart/bytes.h"

namespace hart {

// Big-endian unsigned integers of 1 to 4 bytes and IEEE 754 single floats, the only number
// encodings of the wire. The readers take exactly `width` bytes; callers check the length.
std::uint32_t readUnsigned(ByteSpan bytes);
void appendUnsigned(Bytes& out, std::uint32_t value, std::size_t width);
float readFloat(ByteSpan bytes);
void appendFloat(Bytes& out, float value);

// The largest value an unsigned field of `width` bytes holds.
constexpr std::uint32_t maxUnsigned(std::size_t width) {
  return width >= 4 ? 0xFFFFFFFFu : (std::uint32_t{1} << (8 * width)) - 1;
}

}  // namespace hart
