// Any bytes as a HART frame: the decoder returns a frame or an error and never reads past the
// span; a decoded frame encodes back to the same bytes and matches or refuses as a reply.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hart/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const hart::ByteSpan bytes(data, size);
  hart::Result<hart::Frame> frame = hart::decodeFrame(bytes);
  if (!frame) return 0;
  hart::Result<hart::Bytes> again = hart::encodeFrame(*frame);
  if (!again) std::abort();
  std::size_t preambles = 0;
  while (preambles < size && data[preambles] == 0xFF) ++preambles;
  if (hart::Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(preambles), bytes.end()) != *again)
    std::abort();
  const hart::Frame request{
      hart::FrameType::Request, hart::Address::unique(17, 149, 304113), 1, {}};
  (void)hart::matchReply(*frame, request);
  return 0;
}
