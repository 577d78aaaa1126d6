#include "configuration/changed_flag.h"

#include <string_view>

#include "connection/errors.h"
#include "refhost/recorder.h"

namespace configuration {

bool FlagReset::done() const {
  if (sent.size() != requests.size() || sent.empty()) return false;
  for (const connection::Sent& one : sent)
    if (!one.accepted) return false;
  return true;
}

FlagReset resetChangedFlag(connection::ConnectedDevice& device) {
  refhost::Session& session = device.host().session();
  refhost::CallRecorder recorder;
  recorder.start();
  session.executeMethod(kResetChangedFlagMethod);
  recorder.stop();

  FlagReset out;
  for (const refhost::TraceCall& call : recorder.calls()) {
    const std::string_view op = call.op;
    if (op != "Send" && op != "SendTrans" && op != "SendCommandTrans") continue;
    if (call.args.empty() || call.args.front().kind != refhost::TraceValue::Kind::Number) continue;
    FlagReset::Request request{std::stoi(call.args.front().text), std::nullopt};
    if (op != "Send" && call.args.size() > 1 &&
        call.args[1].kind == refhost::TraceValue::Kind::Number)
      request.transaction = std::stoi(call.args[1].text);
    out.requests.push_back(request);
  }
  for (const FlagReset::Request& request : out.requests) {
    const std::optional<hostcomm::CommandInfo> command = device.host().findCommand(request.command);
    if (!command)
      throw connection::DeviceError("the method sends command " + std::to_string(request.command) +
                                    ", which the description does not describe");
    hart::Result<connection::Sent> sent = device.send(*command, request.transaction);
    if (!sent) throw connection::DeviceError(sent.error().message);
    out.sent.push_back(std::move(*sent));
  }
  return out;
}

}  // namespace configuration
