// A device's identity from its answer to command 0, by the layout of its universal revision, and
// the tag of command 13: the bytes a scan of a line reads from devices of any maker.

#include "hart/identification.h"

#include <gtest/gtest.h>

#include "tests/wire/device.h"

namespace {

using hart::ErrorCode;
using wire_test::hex;

TEST(Identification, ReadsEachRevisionsLayout) {
  struct Case {
    const char* what;
    const char* data;  // the reply's data field, status bytes first
    int manufacturer;
    int deviceType;
    int universal;
    std::uint32_t deviceId;
    const char* longAddress;  // as a request to it carries it, primary master
  };
  const Case cases[] = {
      {"revision 5, this device", "00 00 FE 11 95 05 05 02 18 08 00 04 A3 F1", 0x11, 0x95, 5,
       304113, "91 95 04 A3 F1"},
      {"revision 6, trailing fields ignored",
       "00 40 FE 26 0A 05 06 03 01 0C 01 00 00 2A 05 04 00 07 00", 0x26, 0x0A, 6, 42,
       "A6 0A 00 00 2A"},
      // From revision 7 the type is two bytes and the maker moves to bytes 17-18.
      {"revision 7, expanded device type",
       "00 00 FE E1 23 05 07 01 01 0C 00 12 34 56 05 04 00 07 00 60 12 00 00 01", 0x6012, 0xE123, 7,
       0x123456, "A1 23 12 34 56"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const hart::Result<hart::Identification> id = hart::decodeIdentification(hex(c.data));
    ASSERT_TRUE(id) << id.error().message;
    EXPECT_EQ(id->manufacturerId, c.manufacturer);
    EXPECT_EQ(id->deviceType, c.deviceType);
    EXPECT_EQ(id->universalRevision, c.universal);
    EXPECT_EQ(id->deviceId, c.deviceId);
    EXPECT_EQ(hart::encodeAddress(id->address()), hex(c.longAddress));
  }
  const hart::Identification ours = hart::decodeIdentification(hex(cases[0].data)).value();
  EXPECT_EQ(ours.requestPreambles, 5);
  EXPECT_EQ(ours.deviceRevision, 2);
  EXPECT_EQ(ours.softwareRevision, 24);
  EXPECT_EQ(ours.hardwareRevision, 1);
  EXPECT_EQ(ours.physicalSignaling, 0);
}

TEST(Identification, RefusesWhatIsNoIdentity) {
  struct Case {
    const char* data;
    ErrorCode code;
  };
  const Case cases[] = {
      {"10 00", ErrorCode::DataTooShort},  // an error reply: its status only
      {"00 00 FE 11 95 05 05 02 18 08 00 04 A3", ErrorCode::DataTooShort},
      {"00 00 FD 11 95 05 05 02 18 08 00 04 A3 F1", ErrorCode::ConstantMismatch},
      // Revision 7 without its manufacturer id.
      {"00 00 FE E1 23 05 07 01 01 0C 00 12 34 56 05", ErrorCode::DataTooShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const hart::Result<hart::Identification> id = hart::decodeIdentification(hex(c.data));
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error().code, c.code) << id.error().message;
  }
}

TEST(Identification, TagOfCommand13) {
  EXPECT_EQ(hart::decodeTag(hex("00 00 51 54 82 B7 1C 31 24 E3 05 52 05 15 48 22 44 25 46 60 "
                                "0F 03 7C"))
                .value(),
            "TURB-101");
  EXPECT_EQ(hart::decodeTag(hex("00 00 51 54 82 B7 1C")).error().code, ErrorCode::DataTooShort);
}

}  // namespace
