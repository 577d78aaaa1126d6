#pragma once

#include <cstdint>
#include <string>

#include "hart/bytes.h"
#include "hart/frame.h"
#include "hart/result.h"

namespace hart {

// What a device says of itself in its reply to command 0 (or 11), by the universal layout every
// revision shares: a 254, the manufacturer and device type, the request preambles, the
// revisions, the flags and the device id. From universal revision 7 on, bytes 1-2 hold the
// expanded device type and the manufacturer id moves to bytes 17-18.
struct Identification {
  std::uint16_t manufacturerId = 0;
  std::uint16_t deviceType = 0;  // the expanded device type from revision 7 on
  std::uint8_t requestPreambles = 0;
  std::uint8_t universalRevision = 0;
  std::uint8_t deviceRevision = 0;
  std::uint8_t softwareRevision = 0;
  std::uint8_t hardwareRevision = 0;   // bits 7-3 of its byte
  std::uint8_t physicalSignaling = 0;  // bits 2-0
  std::uint8_t flags = 0;
  std::uint32_t deviceId = 0;

  // The device's long address, as the revision builds it.
  Address address(bool primaryMaster = true) const;
};

// From the data field of a reply (the response code and device status first). DataTooShort
// when it ends before the device id (or, from revision 7 on, the manufacturer id);
// ConstantMismatch when it does not start with 254.
Result<Identification> decodeIdentification(ByteSpan data);

// The tag of a reply to command 13 (its data field, status bytes first): 8 packed-ASCII
// characters, trailing blanks removed. DataTooShort when the field is shorter.
Result<std::string> decodeTag(ByteSpan data);

}  // namespace hart
