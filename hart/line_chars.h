#pragma once

#include <cstdint>
#include <vector>

#include "hart/bytes.h"
#include "hart/status.h"

namespace hart {

// One character as a serial port received it, with what its receiver flagged: the bits of
// comm_error (kVerticalParity, kFraming, kOverrun), 0 for a clean character.
struct LineChar {
  std::uint8_t byte = 0;
  std::uint8_t errors = 0;
  bool operator==(const LineChar&) const = default;
};

// Undoes the marking a serial port applies when asked to mark receive errors in the data:
// "FF 00 x" is the character x received with an error (a break comes as "FF 00 00"), "FF FF" is
// one data byte FF, any other byte is itself. Marks may be split across reads; the decoder keeps
// what it has seen of one until the rest comes. A port marks parity and framing errors alike,
// so a marked character gets `markedAs`.
class MarkDecoder {
 public:
  explicit MarkDecoder(std::uint8_t markedAs = comm_error::kVerticalParity) : markedAs_(markedAs) {}

  // Appends the characters `bytes` complete to `out`.
  void decode(ByteSpan bytes, std::vector<LineChar>& out);
  void setMarkedAs(std::uint8_t errors) { markedAs_ = errors; }

 private:
  enum class State { Plain, Escape, Marked };
  State state_ = State::Plain;
  std::uint8_t markedAs_;
};

// Characters without errors, one for each byte (a line that flags nothing).
std::vector<LineChar> cleanChars(ByteSpan bytes);

}  // namespace hart
