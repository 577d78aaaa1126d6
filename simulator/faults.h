#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "hart/result.h"
#include "transport/transport.h"

namespace simulator {

// Misbehaviour on request, for testing hosts. The counts go down with each request they affect.
struct Faults {
  std::map<int, int> responseCodes;  // command number -> the response code it answers instead
  int busy = 0;                      // the next n requests answer "busy" (32)
  int silent = 0;                    // the next n requests get no reply
  int corrupt = 0;                   // the next n replies carry a wrong check byte
  transport::Milliseconds delay{0};  // every reply comes this much later
  // Device status bits (malfunction 0x80, ...) the next `statusReplies` replies carry besides
  // the device's own.
  std::uint8_t statusBits = 0;
  int statusReplies = 0;
};

// A JSON object with any of "response_codes" ({"<command>": code}), "busy", "silent",
// "corrupt" (counts), "delay_ms" and "status" ({"bits": 0-255, "replies": count}). Unknown keys and
// values of the wrong kind or range are errors naming the key.
hart::Result<Faults> parseFaults(std::string_view json);

}  // namespace simulator
