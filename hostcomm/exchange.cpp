#include "hostcomm/exchange.h"

namespace hostcomm {

hart::Result<Exchange> exchange(SessionHost& host, transport::Transport& link,
                                const hart::Address& to, const CommandInfo& command,
                                std::optional<int> transaction, transport::Milliseconds timeout) {
  hart::Result<TransactionLayout> layout = host.layout(command, transaction);
  if (!layout) return layout.error();
  if (!layout->request) return layout->request.error();
  hart::Result<Data> request = encode(*layout->request, host);
  if (!request) return request.error();
  const hart::Frame frame{hart::FrameType::Request, to, static_cast<std::uint8_t>(command.number),
                          request->bytes};
  hart::Result<hart::Bytes> bytes = hart::encodeFrame(frame);
  if (!bytes) return bytes.error();
  hart::Result<hart::Bytes> answer = link.exchange(*bytes, timeout);
  if (!answer) return answer.error();
  hart::Result<hart::Frame> replyFrame = hart::decodeFrame(*answer);
  if (!replyFrame) return replyFrame.error();
  if (hart::Result<hart::ReplyStatus> status = hart::matchReply(*replyFrame, frame); !status)
    return status.error();
  hart::Result<Reply> reply = decodeReply(*layout, replyFrame->data, *request);
  if (!reply) return reply.error();
  if (!reply->statusOnly) store(reply->data, host);
  return Exchange{std::move(*layout), std::move(*request), std::move(*reply)};
}

}  // namespace hostcomm
