#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "hart/bytes.h"
#include "hart/frame.h"
#include "hart/result.h"
#include "hostcomm/codec.h"
#include "hostcomm/session_host.h"

// A HART frame shown field by field as a person compares it with a line capture: each field's
// bytes and what they mean, the data items with their values and enumeration texts.
namespace ddhost {

// One field: its label ("address", "data 3-5"), its bytes (none for an item sharing the bytes
// shown above it) and what they mean.
struct FrameField {
  std::string label;
  hart::Bytes bytes;
  std::string meaning;
};

// "request", "reply", "burst".
const char* frameTypeText(hart::FrameType type);
// "primary master, polling address 0"; "secondary master, burst mode, manufacturer id 17 (low 6
// bits), device type 149, device id 304113".
std::string addressText(const hart::Address& address);

// Delimiter, address, command and byte count of a frame whose bytes (from the delimiter on)
// are `bytes`.
std::vector<FrameField> headerFields(const hart::Frame& frame, hart::ByteSpan bytes);

// One field per item of a decoded data field; items sharing masked bytes show the bytes once.
// Values with their enumeration texts as the driver computes them, the device status of a reply
// in words.
std::vector<FrameField> dataFields(const hostcomm::Data& data, bool reply,
                                   hostcomm::SessionHost& host);

// The two status bytes of a reply whose first byte flags a communication error.
FrameField commErrorField(const hart::Frame& reply);

// "0 No specific error": the command's own text for the code, else its usual meaning.
std::string responseText(hostcomm::SessionHost& host, const hostcomm::CommandInfo& command,
                         int code);

// A frame's data field decoded against one transaction: the request's items, or the reply's
// status and items (a reply's INDEX item checked against `sent`, the request it answers, when
// not empty). Errors as the codec gives them.
struct DecodedData {
  std::vector<FrameField> fields;
  std::optional<int> responseCode;  // a reply's response code, unless it flags a comm error
  std::string response;             // its text ("0 No specific error")
};
hart::Result<DecodedData> decodeData(const hart::Frame& frame,
                                     const hostcomm::TransactionLayout& layout,
                                     const hostcomm::Data& sent, hostcomm::SessionHost& host,
                                     const hostcomm::CommandInfo& command);

// "  label         bytes in hex                  meaning", as `ddhost frame` prints a field.
void printField(std::ostream& out, const FrameField& field);

}  // namespace ddhost
