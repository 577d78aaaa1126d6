#include "connection/method_send.h"

#include "refhost/recorder.h"

namespace connection {

MethodSend sendForMethod(ConnectedDevice& device, int command, std::optional<int> transaction) {
  // Host-side work: nothing the codec computes through the driver belongs to a recording.
  refhost::CallRecorder::Pause pause;
  const std::optional<hostcomm::CommandInfo> info = device.host().findCommand(command);
  if (!info) throw DeviceError("command " + std::to_string(command) + " is not in the description");
  MethodSend out{*info, transaction, {}, std::nullopt, {}};
  hart::Result<Sent> sent = device.send(*info, transaction);
  if (sent) {
    out.outcome.status = {static_cast<std::uint8_t>(sent->responseCode()),
                          sent->reply.status.deviceStatus, 0};
    out.outcome.commStatus = refhost::kCommReply;
    out.sent = std::move(*sent);
    return out;
  }
  if (sent.error().code != hart::ErrorCode::NoReply) throw DeviceError(sent.error().message);
  const AttemptLog& attempts = device.link().lastAttempts();
  out.problem = sent.error().message;
  const std::uint8_t flag = attempts.commErrors > 0
                                ? attempts.commStatus
                                : static_cast<std::uint8_t>(refhost::kCommErrorFlag);
  out.outcome.status = {flag, 0, 0};
  out.outcome.commStatus = attempts.commErrors > 0 ? attempts.commStatus : refhost::kNoDevice;
  return out;
}

}  // namespace connection
