#include "hart/line_chars.h"

namespace hart {

void MarkDecoder::decode(ByteSpan bytes, std::vector<LineChar>& out) {
  constexpr std::uint8_t kEscape = 0xFF;
  for (std::uint8_t b : bytes) {
    switch (state_) {
      case State::Plain:
        if (b == kEscape)
          state_ = State::Escape;
        else
          out.push_back({b, 0});
        break;
      case State::Escape:
        state_ = b == 0x00 ? State::Marked : State::Plain;
        if (b == 0x00) break;
        // "FF FF" is a data byte FF; a lone FF before anything else is kept as it came.
        out.push_back({kEscape, 0});
        if (b != kEscape) out.push_back({b, 0});
        break;
      case State::Marked:
        out.push_back({b, markedAs_});
        state_ = State::Plain;
        break;
    }
  }
}

std::vector<LineChar> cleanChars(ByteSpan bytes) {
  std::vector<LineChar> out;
  out.reserve(bytes.size());
  for (std::uint8_t b : bytes) out.push_back({b, 0});
  return out;
}

}  // namespace hart
