// What the connected device's host learns of burst mode: the burst-mode bit of every reply, and
// the burst frames it hears.

#include <string>

#include "connection/connected_device.h"
#include "connection/transactions.h"

namespace connection {

void ConnectedDevice::noteBurstMode(bool on) {
  burstMode_ = on;
  host_.session().setValue(kBurstModeVariable, platform::Variant::i2(on ? 1 : 0));
  fresh_.insert(kBurstModeVariable);
}

hart::Result<Burst> ConnectedDevice::heard(hart::ByteSpan bytes) {
  hart::Result<hart::Frame> frame = hart::decodeFrame(bytes);
  if (!frame) return frame.error();
  if (frame->type != hart::FrameType::Burst)
    return hart::Error{hart::ErrorCode::NotAReply, "not a burst frame"};
  if (!address_ || !frame->address.sameDevice(*address_))
    return hart::Error{hart::ErrorCode::AddressNotOurs, "a burst frame of another device"};
  const std::optional<hostcomm::CommandInfo> command = host_.findCommand(frame->command);
  if (!command || command->operation != kOperationRead)
    return hart::Error{hart::ErrorCode::CommandMismatch,
                       "a burst frame of command " + std::to_string(frame->command) +
                           ", which no read command of the description describes"};
  const std::string what = command->name + " (command " + std::to_string(command->number) + ")";
  hart::Result<hostcomm::TransactionLayout> layout = host_.layout(*command);
  if (!layout) return hart::Error{layout.error().code, what + ": " + layout.error().message};
  hart::Result<hostcomm::Reply> reply =
      hostcomm::decodeReply(*layout, frame->data, hostcomm::Data{});
  if (!reply)
    return hart::Error{reply.error().code,
                       "the burst frame of " + what + ": " + reply.error().message};
  noteBurstMode(true);
  host_.session().setValue(kBurstCommandVariable, platform::Variant::i2(frame->command));
  fresh_.insert(kBurstCommandVariable);

  Burst burst;
  burst.command = *command;
  burst.sent = finish(*command, Raw{std::move(*layout), {}, std::move(*frame)}, std::move(*reply));
  if (burst.sent.accepted && !burst.sent.reply.statusOnly)
    for (const hostcomm::ItemValue& item : burst.sent.reply.data.items)
      if (!item.item.isConstant && !item.item.info) burst.brought.push_back(item.item.variable);
  return burst;
}

hart::Result<std::vector<Burst>> ConnectedDevice::awaitBursts(
    transport::Clock::time_point deadline) {
  transport::Transport& transport = link_.transport();
  if (!receivingBursts_) {
    if (hart::Result<hart::Done> asked = transport.receiveBursts(); !asked) return asked.error();
    receivingBursts_ = true;
  }
  std::vector<Burst> out;
  do {
    hart::Result<std::vector<hart::Bytes>> frames = transport.bursts(deadline);
    if (!frames) return frames.error();
    // Frames of other devices, and frames that do not decode, are another device's business.
    for (const hart::Bytes& bytes : *frames)
      if (hart::Result<Burst> burst = heard(bytes)) out.push_back(std::move(*burst));
  } while (out.empty() && transport::Clock::now() < deadline);
  return out;
}

std::optional<std::string> ConnectedDevice::untold(const std::string& variable) {
  if (variable == kBurstModeVariable) {
    if (burstMode_) return std::nullopt;
    return "no reply of the device has told it yet";
  }
  if (variable != kBurstCommandVariable) return "no read command of the description brings it";
  if (fresh_.contains(variable)) return std::nullopt;
  if (burstMode_ != true)
    return "the device is not in burst mode, and only its burst frames tell it (no read command "
           "of the description brings it)";
  hart::Result<std::vector<Burst>> bursts = awaitBursts(transport::Clock::now() + kBurstWait);
  if (!bursts) return "the device bursts, but " + bursts.error().message;
  if (!bursts->empty()) return std::nullopt;
  return "the device bursts, but no burst frame of it arrived within " +
         std::to_string(kBurstWait.count() / 1000) + " s";
}

}  // namespace connection
