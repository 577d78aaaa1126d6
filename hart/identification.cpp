#include "hart/identification.h"

#include "hart/numbers.h"
#include "hart/packed_ascii.h"

namespace hart {
namespace {

// Byte positions in the data field, the two status bytes counted.
constexpr std::size_t kExpansion = 2;
constexpr std::size_t kDeviceIdAt = 11;
constexpr std::size_t kDeviceIdEnd = kDeviceIdAt + 3;
constexpr std::size_t kWideManufacturerAt = 19;  // revision 7 on
constexpr std::uint8_t kExpandedFrom = 7;
constexpr std::size_t kTagCharacters = 8;

Error tooShort(ByteSpan data, std::size_t needed, const char* what) {
  return Error{ErrorCode::DataTooShort, "an identity of " + std::to_string(data.size()) +
                                            " bytes ends before " + what + " (needs " +
                                            std::to_string(needed) + ")"};
}

}  // namespace

Address Identification::address(bool primaryMaster) const {
  // The first address byte carries the low 6 bits of what identifies the type: the manufacturer
  // up to revision 6, the expanded device type's high byte from 7 on.
  if (universalRevision >= kExpandedFrom)
    return Address::unique(static_cast<std::uint8_t>((deviceType >> 8) & 0x3F),
                           static_cast<std::uint8_t>(deviceType & 0xFF), deviceId, primaryMaster);
  return Address::unique(static_cast<std::uint8_t>(manufacturerId & 0x3F),
                         static_cast<std::uint8_t>(deviceType & 0xFF), deviceId, primaryMaster);
}

Result<Identification> decodeIdentification(ByteSpan data) {
  if (data.size() < kDeviceIdEnd) return tooShort(data, kDeviceIdEnd, "the device id");
  if (data[kExpansion] != 254)
    return Error{ErrorCode::ConstantMismatch,
                 "an identity starts with 254, not " + std::to_string(data[kExpansion])};
  Identification id;
  id.manufacturerId = data[3];
  id.deviceType = data[4];
  id.requestPreambles = data[5];
  id.universalRevision = data[6];
  id.deviceRevision = data[7];
  id.softwareRevision = data[8];
  id.hardwareRevision = static_cast<std::uint8_t>(data[9] >> 3);
  id.physicalSignaling = static_cast<std::uint8_t>(data[9] & 0x07);
  id.flags = data[10];
  id.deviceId = readUnsigned(data.subspan(kDeviceIdAt, 3));
  if (id.universalRevision >= kExpandedFrom) {
    if (data.size() < kWideManufacturerAt + 2)
      return tooShort(data, kWideManufacturerAt + 2, "the manufacturer id");
    id.deviceType = static_cast<std::uint16_t>(readUnsigned(data.subspan(3, 2)));
    id.manufacturerId =
        static_cast<std::uint16_t>(readUnsigned(data.subspan(kWideManufacturerAt, 2)));
  }
  return id;
}

Result<std::string> decodeTag(ByteSpan data) {
  constexpr std::size_t kEnd = 2 + packedWidth(kTagCharacters);
  if (data.size() < kEnd)
    return Error{ErrorCode::DataTooShort, "a reply of " + std::to_string(data.size()) +
                                              " bytes ends before the tag (needs " +
                                              std::to_string(kEnd) + ")"};
  return unpackAscii(data.subspan(2, packedWidth(kTagCharacters)), kTagCharacters);
}

}  // namespace hart
