/*
 * Converts identifiers between the braced hexadecimal text form, the four-field struct and the
 * 16-byte memory layout. Parsing moves one shared position through readHex and expect, so the
 * fields are consumed in order. Any stray character, short field or wrong length raises
 * std::invalid_argument.
 */
#include "platform/guid.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace platform {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads exactly `digits` hex digits from `pos` and leaves `pos` just past them; a non-hex
// character or the end of text throws, so signs and spaces are never accepted.
std::uint64_t readHex(std::string_view text, std::size_t& pos, int digits) {
  std::uint64_t value = 0;
  for (int i = 0; i < digits; ++i, ++pos) {
    const int d = pos < text.size() ? hexDigit(text[pos]) : -1;
    if (d < 0) throw std::invalid_argument("malformed identifier: " + std::string(text));
    value = value * 16 + static_cast<std::uint64_t>(d);
  }
  return value;
}

void expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c)
    throw std::invalid_argument("malformed identifier: " + std::string(text));
  ++pos;
}

}  // namespace

Guid Guid::parse(std::string_view text) {
  const bool braced = !text.empty() && text.front() == '{';
  if (braced && text.back() != '}')
    throw std::invalid_argument("malformed identifier: " + std::string(text));
  // Only a leading '{' with a trailing '}' is stripped; a text like "{}" leaves an empty body and
  // fails the length check.
  std::string_view body = braced ? text.substr(1, text.size() - 2) : text;
  // 36 is eight, four, four, four and twelve digits plus the four dashes.
  if (body.size() != 36) throw std::invalid_argument("malformed identifier: " + std::string(text));
  Guid g;
  std::size_t pos = 0;
  g.data1 = static_cast<std::uint32_t>(readHex(body, pos, 8));
  expect(body, pos, '-');
  g.data2 = static_cast<std::uint16_t>(readHex(body, pos, 4));
  expect(body, pos, '-');
  g.data3 = static_cast<std::uint16_t>(readHex(body, pos, 4));
  expect(body, pos, '-');
  for (int i = 0; i < 2; ++i) g.data4[i] = static_cast<std::uint8_t>(readHex(body, pos, 2));
  expect(body, pos, '-');
  for (int i = 2; i < 8; ++i) g.data4[i] = static_cast<std::uint8_t>(readHex(body, pos, 2));
  return g;
}

std::string Guid::toString() const {
  char buf[40];
  // The 38 characters plus the terminator fit in the 40-byte buffer.
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2,
                data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6],
                data4[7]);
  return buf;
}

std::array<std::uint8_t, 16> Guid::bytes() const {
  std::array<std::uint8_t, 16> b{};
  // Example: data1 0x11223344 becomes bytes 44 33 22 11, the lowest byte first.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(data1 >> (8 * i));
  for (int i = 0; i < 2; ++i) b[4 + i] = static_cast<std::uint8_t>(data2 >> (8 * i));
  for (int i = 0; i < 2; ++i) b[6 + i] = static_cast<std::uint8_t>(data3 >> (8 * i));
  for (int i = 0; i < 8; ++i) b[8 + i] = data4[i];
  return b;
}

Guid Guid::fromBytes(const std::array<std::uint8_t, 16>& b) {
  Guid g;
  // The inverse of bytes(): b[3] is shifted in first, so it ends as the most significant byte of
  // data1.
  for (int i = 3; i >= 0; --i) g.data1 = (g.data1 << 8) | b[i];
  g.data2 = static_cast<std::uint16_t>(b[4] | (b[5] << 8));
  g.data3 = static_cast<std::uint16_t>(b[6] | (b[7] << 8));
  for (int i = 0; i < 8; ++i) g.data4[i] = b[8 + i];
  return g;
}

}  // namespace platform
