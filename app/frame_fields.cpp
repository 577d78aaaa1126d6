#include "app/frame_fields.h"

#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "app/describe.h"
#include "hart/status.h"
#include "host/variable.h"
#include "refhost/recorder.h"

namespace ddhost {
namespace {

std::string valueText(const platform::Variant& value) {
  switch (value.type()) {
    case platform::VarType::String:
      return refhost::quoted(value.asString());
    case platform::VarType::R4:
    case platform::VarType::R8: {
      std::ostringstream s;
      s << std::setprecision(9) << value.toDouble();
      return s.str();
    }
    default:
      return value.isNumeric() ? std::to_string(static_cast<long long>(value.toDouble()))
                               : value.describe();
  }
}

std::string meaningOf(const hostcomm::Item& item, const platform::Variant& value, bool reply,
                      hostcomm::SessionHost& host) {
  if (!value.isNumeric()) return {};
  const auto number = static_cast<std::int32_t>(value.toDouble());
  if (reply && item.variable == "device_status")
    return hart::describeDeviceStatus(static_cast<std::uint8_t>(number));
  if (item.hostKind != 4) return {};  // enumerations only
  host::Ref<host::IVariable> variable =
      host.session().object<host::IVariable>(item.variable, host::ItemKind::Variable);
  host::Ref<host::IEnumValue> entry = variable ? variable->Type()->EnumValue(number) : nullptr;
  return entry ? defaultLanguage(entry->Description()) : std::string();
}

std::string itemText(const hostcomm::ItemValue& entry, bool reply, hostcomm::SessionHost& host) {
  const hostcomm::Item& item = entry.item;
  std::string out = item.label();
  if (item.mask) {
    char mask[24];
    std::snprintf(mask, sizeof mask, " (mask %02X)", item.mask);
    out += mask;
  }
  if (item.info && item.index)
    out += " [INFO, INDEX]";
  else if (item.info)
    out += " [INFO]";
  else if (item.index)
    out += " [INDEX]";
  if (item.isConstant) return out;
  out += " = " + valueText(entry.value);
  const std::string meaning = meaningOf(item, entry.value, reply, host);
  if (!meaning.empty()) out += " (" + meaning + ")";
  return out;
}

hart::Bytes slice(hart::ByteSpan bytes, std::size_t offset, std::size_t count) {
  const hart::ByteSpan part = bytes.subspan(offset, count);
  return hart::Bytes(part.begin(), part.end());
}

}  // namespace

const char* frameTypeText(hart::FrameType type) {
  switch (type) {
    case hart::FrameType::Request:
      return "request";
    case hart::FrameType::Reply:
      return "reply";
    case hart::FrameType::Burst:
      return "burst";
  }
  return "frame";
}

std::string addressText(const hart::Address& a) {
  std::string out = a.primaryMaster ? "primary master" : "secondary master";
  if (a.burst) out += ", burst mode";
  if (!a.isLong) return out + ", polling address " + std::to_string(a.pollingAddress);
  return out + ", manufacturer id " + std::to_string(a.manufacturerId) + " (low 6 bits), " +
         "device type " + std::to_string(a.deviceType) + ", device id " +
         std::to_string(a.deviceId);
}

std::vector<FrameField> headerFields(const hart::Frame& frame, hart::ByteSpan bytes) {
  const std::size_t addressEnd = 1 + frame.address.size();
  return {
      {"delimiter", slice(bytes, 0, 1),
       std::string(frameTypeText(frame.type)) +
           (frame.address.isLong ? ", long address" : ", short address")},
      {"address", slice(bytes, 1, frame.address.size()), addressText(frame.address)},
      {"command", slice(bytes, addressEnd, 1), std::to_string(frame.command)},
      {"byte count", slice(bytes, addressEnd + 1, 1),
       std::to_string(frame.data.size()) + " data bytes"},
  };
}

std::vector<FrameField> dataFields(const hostcomm::Data& data, bool reply,
                                   hostcomm::SessionHost& host) {
  std::vector<FrameField> fields;
  std::size_t lastOffset = SIZE_MAX;
  for (const hostcomm::ItemValue& entry : data.items) {
    const std::string range = entry.width > 1 ? std::to_string(entry.offset) + "-" +
                                                    std::to_string(entry.offset + entry.width - 1)
                                              : std::to_string(entry.offset);
    const bool shared = entry.offset == lastOffset;
    lastOffset = entry.offset;
    fields.push_back({shared ? "" : "data " + range,
                      shared ? hart::Bytes() : slice(data.bytes, entry.offset, entry.width),
                      itemText(entry, reply, host)});
  }
  return fields;
}

FrameField commErrorField(const hart::Frame& reply) {
  return {"status", slice(reply.data, 0, 2),
          "communication error: " + hart::describeCommError(reply.data[0])};
}

std::string responseText(hostcomm::SessionHost& host, const hostcomm::CommandInfo& command,
                         int code) {
  const std::string text = host.responseText(command, code);
  return std::to_string(code) + " " +
         (text.empty() ? hart::describeResponseCode(static_cast<std::uint8_t>(code)) : text);
}

hart::Result<DecodedData> decodeData(const hart::Frame& frame,
                                     const hostcomm::TransactionLayout& layout,
                                     const hostcomm::Data& sent, hostcomm::SessionHost& host,
                                     const hostcomm::CommandInfo& command) {
  DecodedData decoded;
  if (frame.type == hart::FrameType::Request) {
    if (!layout.request) return layout.request.error();
    hart::Result<hostcomm::Data> data = hostcomm::decode(*layout.request, frame.data);
    if (!data) return data.error();
    decoded.fields = dataFields(*data, false, host);
    return decoded;
  }
  hart::Result<hostcomm::Reply> reply = hostcomm::decodeReply(layout, frame.data, sent);
  if (!reply) return reply.error();
  if (reply->status.commError()) {
    decoded.fields.push_back(commErrorField(frame));
    return decoded;
  }
  decoded.fields = dataFields(reply->data, true, host);
  decoded.responseCode = reply->status.responseCode;
  decoded.response = responseText(host, command, reply->status.responseCode);
  return decoded;
}

void printField(std::ostream& out, const FrameField& field) {
  const std::string hex = hart::toHex(field.bytes);
  if (field.meaning.empty()) {
    out << "  " << std::left << std::setw(14) << field.label << hex << "\n";
    return;
  }
  out << "  " << std::left << std::setw(14) << field.label << std::setw(30) << hex
      << (hex.size() >= 30 ? " " : "") << field.meaning << "\n";
}

}  // namespace ddhost
