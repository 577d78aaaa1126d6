// Any bytes as a HART-IP message (one UDP datagram, or the bytes a TCP stream delivered): the
// header and the message decode or fail with an error; bodies of every message id decode too.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hart/frame.h"
#include "hart/hart_ip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const hart::ByteSpan bytes(data, size);
  hart::Result<hart::ip::Header> header = hart::ip::decodeHeader(bytes);
  hart::Result<hart::ip::Message> message = hart::ip::decodeMessage(bytes);
  if (message && !header) std::abort();
  if (!message) return 0;
  if (message->body.size() + hart::ip::kHeaderSize != message->header.byteCount) std::abort();
  (void)hart::ip::decodeSessionInitiate(message->body);
  (void)hart::decodeFrame(message->body);
  hart::Result<hart::Bytes> again = hart::ip::encodeMessage(message->header, message->body);
  if (!again || *again != hart::Bytes(bytes.begin(), bytes.end())) std::abort();
  return 0;
}
