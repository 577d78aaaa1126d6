#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_fields.h"
#include "hart/receiver.h"
#include "hostcomm/session_host.h"

namespace ddhost {

// One frame heard on a line, told as a person reads a line analyser: who sent it to whom, the
// command by number and name, the reply's status in words and the data field by field as the
// description lays it out. A frame that broke (a character error, a wrong check byte, cut
// short) keeps what could be read of it and why it broke.
struct HeardFrame {
  std::chrono::system_clock::time_point at;
  hart::FrameType type = hart::FrameType::Request;
  std::string direction;  // "master request", "slave reply", "burst"
  std::string master;     // "primary master", "secondary master"; empty when not heard
  std::string device;     // "polling address 1", "device id 304113 (11 95 04 A3 F1)"
  bool burstMode = false;
  std::optional<int> command;
  std::string commandName;  // empty when the description has no such command
  std::size_t dataBytes = 0;
  std::size_t preambles = 0;
  hart::Bytes bytes;  // from the delimiter to the last byte heard

  std::optional<std::string> broken;  // why the frame is broken, with its bytes
  std::string check;                  // "good (A4)"; empty for a broken frame

  std::optional<int> responseCode;  // a reply's first status byte, unless a comm error
  std::string response;             // "0 No specific error", "communication error: ..."
  std::optional<int> deviceStatus;
  std::string status;  // the device status in words ("none")

  std::vector<FrameField> fields;  // the data field decoded
  std::string undecoded;           // why the data field could not be decoded, if so
};

// Decodes the frames of one line against the description the host holds. The transaction of a
// command with several (an array member by its index) is the one whose layout reads the bytes:
// of the same length, its element valid under the host's values first.
class FrameDecoder {
 public:
  explicit FrameDecoder(hostcomm::SessionHost& host) : host_(host) {}

  HeardFrame decode(const hart::Reception& reception, std::chrono::system_clock::time_point at);

 private:
  void decodeData(const hart::Frame& frame, HeardFrame& heard);

  hostcomm::SessionHost& host_;
};

}  // namespace ddhost
