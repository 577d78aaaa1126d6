#include "hart/numbers.h"

#include <bit>

namespace hart {

std::uint32_t readUnsigned(ByteSpan bytes) {
  std::uint32_t value = 0;
  for (std::uint8_t b : bytes) value = value << 8 | b;
  return value;
}

void appendUnsigned(Bytes& out, std::uint32_t value, std::size_t width) {
  for (std::size_t i = width; i-- > 0;) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

float readFloat(ByteSpan bytes) {
  return std::bit_cast<float>(readUnsigned(bytes.first(4)));
}

void appendFloat(Bytes& out, float value) {
  appendUnsigned(out, std::bit_cast<std::uint32_t>(value), 4);
}

}  // namespace hart
