// Any bytes as a serial line's characters: the first byte says after how many characters
// silence falls (0: never), the rest goes through the error-mark decoder into the frame
// receiver. Every frame it gives encodes back to the bytes it heard; a damaged one carries an
// error and never more bytes than a frame holds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "hart/line_chars.h"
#include "hart/receiver.h"

namespace {

// Delimiter, long address, command, byte count, 255 data bytes, check byte.
constexpr std::size_t kLongestFrame = 1 + 5 + 1 + 1 + 255 + 1;

void check(const hart::Reception& r) {
  if (r.bytes.empty() || r.bytes.size() > kLongestFrame) std::abort();
  if (!r.frame) {
    if (r.frame.error().message.empty()) std::abort();
    return;
  }
  if (r.commErrors != 0 || !r.address || !r.command) std::abort();
  hart::Result<hart::Bytes> again = hart::encodeFrame(*r.frame);
  if (!again || *again != r.bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t silenceEvery = data[0];
  std::vector<hart::LineChar> chars;
  hart::MarkDecoder marks;
  marks.decode(hart::ByteSpan(data + 1, size - 1), chars);
  hart::FrameReceiver receiver;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (std::optional<hart::Reception> r = receiver.push(chars[i])) check(*r);
    if (silenceEvery != 0 && (i + 1) % silenceEvery == 0)
      if (std::optional<hart::Reception> r = receiver.silence()) check(*r);
  }
  if (std::optional<hart::Reception> r = receiver.silence()) check(*r);
  if (receiver.receiving() || receiver.hearing()) std::abort();
  return 0;
}
