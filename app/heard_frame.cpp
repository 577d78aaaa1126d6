#include "app/heard_frame.h"

#include <cstdio>
#include <utility>

#include "connection/transactions.h"
#include "hart/numbers.h"
#include "hart/status.h"
#include "refhost/recorder.h"

namespace ddhost {
namespace {

struct Direction {
  hart::FrameType type;
  const char* text;
};

constexpr Direction kDirections[] = {
    {hart::FrameType::Request, "master request"},
    {hart::FrameType::Reply, "slave reply"},
    {hart::FrameType::Burst, "burst"},
};

const char* directionOf(hart::FrameType type) {
  for (const Direction& d : kDirections)
    if (d.type == type) return d.text;
  return "frame";
}

std::string deviceText(const hart::Address& a) {
  if (!a.isLong) return "polling address " + std::to_string(a.pollingAddress);
  char type[8];
  std::snprintf(type, sizeof type, "0x%02X", a.deviceType);
  return "device id " + std::to_string(a.deviceId) + " (type " + type + ")";
}

// The element number the frame carries for the INDEX item of the transaction's request (a reply
// carries the same variable back, unflagged).
std::optional<int> indexCarried(const hostcomm::TransactionLayout& layout,
                                const hart::Frame& frame) {
  if (!layout.request) return std::nullopt;
  std::string index;
  for (const hostcomm::Field& field : layout.request->fields)
    for (const hostcomm::Item& item : field.items)
      if (item.index) index = item.variable;
  const hart::Result<hostcomm::Layout>& side =
      frame.type == hart::FrameType::Request ? layout.request : layout.reply;
  if (index.empty() || !side) return std::nullopt;
  for (const hostcomm::Field& field : side->fields)
    for (const hostcomm::Item& item : field.items)
      if (!item.isConstant && item.variable == index &&
          field.offset + field.width <= frame.data.size() && field.width <= 4)
        return static_cast<int>(
            hart::readUnsigned(hart::ByteSpan(frame.data).subspan(field.offset, field.width)));
  return std::nullopt;
}

// The variable an INDEX selects: the last one the reply carries.
std::string elementOf(const hostcomm::TransactionLayout& layout) {
  if (!layout.reply) return {};
  for (auto field = layout.reply->fields.rbegin(); field != layout.reply->fields.rend(); ++field)
    for (auto item = field->items.rbegin(); item != field->items.rend(); ++item)
      if (!item->isConstant) return item->variable;
  return {};
}

std::size_t sizeOf(const hostcomm::TransactionLayout& layout, hart::FrameType type) {
  const hart::Result<hostcomm::Layout>& side =
      type == hart::FrameType::Request ? layout.request : layout.reply;
  return side ? side->size : 0;
}

}  // namespace

HeardFrame FrameDecoder::decode(const hart::Reception& r,
                                std::chrono::system_clock::time_point at) {
  HeardFrame heard;
  heard.at = at;
  heard.preambles = r.preambles;
  heard.bytes = r.bytes;
  heard.type = r.frame ? r.frame->type : r.type;
  heard.direction = directionOf(heard.type);
  const std::optional<hart::Address> address = r.frame ? r.frame->address : r.address;
  if (address) {
    heard.master = address->primaryMaster ? "primary master" : "secondary master";
    heard.device = deviceText(*address);
    heard.burstMode = address->burst;
  }
  if (r.frame)
    heard.command = r.frame->command;
  else if (r.command)
    heard.command = *r.command;
  std::optional<hostcomm::CommandInfo> command;
  if (heard.command) command = host_.findCommand(*heard.command);
  if (command) heard.commandName = command->name;
  if (!r.frame) {
    heard.broken = r.frame.error().message;
    const std::size_t countAt = 1 + (address ? address->size() : 1) + 1;
    if (r.bytes.size() > countAt) heard.dataBytes = r.bytes[countAt];
    return heard;
  }
  const hart::Frame& frame = *r.frame;
  heard.dataBytes = frame.data.size();
  heard.check = "good (" + hart::toHex(hart::ByteSpan(r.bytes).last(1)) + ")";
  if (frame.type != hart::FrameType::Request && frame.data.size() >= 2) {
    const hart::ReplyStatus status{frame.data[0], frame.data[1]};
    if (status.commError()) {
      heard.response = "communication error: " + hart::describeCommError(status.responseCode);
    } else {
      heard.responseCode = status.responseCode;
      heard.response = command ? responseText(host_, *command, status.responseCode)
                               : std::to_string(status.responseCode) + " " +
                                     hart::describeResponseCode(status.responseCode);
    }
    heard.deviceStatus = status.deviceStatus;
    heard.status = hart::describeDeviceStatus(status.deviceStatus);
  }
  decodeData(frame, heard);
  return heard;
}

void FrameDecoder::decodeData(const hart::Frame& frame, HeardFrame& heard) {
  const auto raw = [&](const std::string& why) {
    heard.undecoded = why;
    if (!frame.data.empty()) heard.fields.push_back({"data", frame.data, ""});
  };
  const std::optional<hostcomm::CommandInfo> command = host_.findCommand(frame.command);
  if (!command) return raw("the description has no command " + std::to_string(frame.command));
  refhost::CallRecorder::Pause pause;
  std::vector<hostcomm::TransactionLayout> layouts = host_.layouts(*command);
  // An array member's layout follows its element number: lay the command out again with every
  // index variable at the element the frame carries.
  connection::IndexScope scope(host_.session());
  for (const hostcomm::TransactionLayout& layout : layouts)
    if (const std::optional<int> index = indexCarried(layout, frame)) {
      for (const auto& [transaction, variable] : host_.indexVariables(*command))
        scope.set(variable, *index);
      layouts = host_.layouts(*command);
      break;
    }
  std::optional<DecodedData> best;
  int bestScore = -1;
  std::string firstError;
  for (const hostcomm::TransactionLayout& layout : layouts) {
    hart::Result<DecodedData> decoded = ddhost::decodeData(frame, layout, {}, host_, *command);
    if (!decoded) {
      if (firstError.empty()) firstError = decoded.error().message;
      continue;
    }
    const std::string element = elementOf(layout);
    const int score =
        (sizeOf(layout, frame.type) == frame.data.size() ? 2 : 0) +
        (!element.empty() && host_.session().computeVarValidity(element) != 0 ? 1 : 0);
    if (score > bestScore) {
      bestScore = score;
      best = std::move(*decoded);
    }
  }
  if (!best) return raw(firstError.empty() ? "no transaction of " + command->name : firstError);
  heard.fields = std::move(best->fields);
}

}  // namespace ddhost
