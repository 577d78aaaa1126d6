// Any bytes as a HART-IP message (one UDP datagram, or the bytes a TCP stream delivered): the
// header and the message decode or fail with an error; bodies of every message id decode too,
// and a frame in the body as the server's subscription command (533) and its reply: a request
// the server takes is answered with a reply that decodes to what it took.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hart/frame.h"
#include "hart/hart_ip.h"
#include "hart/subscription.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const hart::ByteSpan bytes(data, size);
  hart::Result<hart::ip::Header> header = hart::ip::decodeHeader(bytes);
  hart::Result<hart::ip::Message> message = hart::ip::decodeMessage(bytes);
  if (message && !header) std::abort();
  if (!message) return 0;
  if (message->body.size() + hart::ip::kHeaderSize != message->header.byteCount) std::abort();
  (void)hart::ip::decodeSessionInitiate(message->body);
  if (hart::Result<hart::Frame> frame = hart::decodeFrame(message->body)) {
    (void)hart::ip::extendedCommand(*frame);
    (void)hart::ip::decodeSubscriptionReply(*frame);
    if (hart::Result<hart::ip::Subscription> asked = hart::ip::decodeSubscriptionRequest(*frame)) {
      hart::Result<hart::ip::Subscription> taken =
          hart::ip::decodeSubscriptionReply(hart::ip::subscriptionReply(*frame, 0, *asked));
      if (!taken || taken->flags != asked->flags ||
          taken->device.has_value() != asked->device.has_value())
        std::abort();
    }
  }
  hart::Result<hart::Bytes> again = hart::ip::encodeMessage(message->header, message->body);
  if (!again || *again != hart::Bytes(bytes.begin(), bytes.end())) std::abort();
  return 0;
}
