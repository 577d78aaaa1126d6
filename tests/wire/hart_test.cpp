// The protocol itself: frames, status bytes, packed ASCII, data fields and HART-IP messages,
// against bytes written out by hand.

#include <gtest/gtest.h>

#include "hart/data.h"
#include "hart/frame.h"
#include "hart/hart_ip.h"
#include "hart/packed_ascii.h"
#include "hart/status.h"
#include "tests/wire/device.h"

namespace {

using hart::ErrorCode;
using wire_test::hex;

TEST(Frame, EncodesRequestsInShortAndLongForm) {
  hart::Frame poll{hart::FrameType::Request, hart::Address::polling(0), 0, {}};
  EXPECT_EQ(hart::encodeFrame(poll).value(), hex("02 80 00 00 82"));
  EXPECT_EQ(hart::encodeFrame(poll, 5).value(), hex("FF FF FF FF FF 02 80 00 00 82"));

  hart::Frame secondary{hart::FrameType::Request, hart::Address::polling(3, false), 0, {}};
  EXPECT_EQ(hart::encodeFrame(secondary).value(), hex("02 03 00 00 01"));

  hart::Frame read{hart::FrameType::Request, hart::Address::unique(17, 149, 304113), 13, {}};
  EXPECT_EQ(hart::encodeFrame(read).value(), hex("82 91 95 04 A3 F1 0D 00 DD"));
}

TEST(Frame, DecodesAReplyWithPreamblesAndStatus) {
  auto frame = hart::decodeFrame(hex("FF FF FF 86 91 95 04 A3 F1 01 02 00 40 97"));
  ASSERT_TRUE(frame) << frame.error().message;
  EXPECT_EQ(frame->type, hart::FrameType::Reply);
  EXPECT_TRUE(frame->address.isLong);
  EXPECT_TRUE(frame->address.primaryMaster);
  EXPECT_EQ(frame->address.manufacturerId, 17);
  EXPECT_EQ(frame->address.deviceType, 149);
  EXPECT_EQ(frame->address.deviceId, 304113u);
  EXPECT_EQ(frame->command, 1);
  EXPECT_EQ(frame->data, hex("00 40"));

  hart::Frame request{hart::FrameType::Request, hart::Address::unique(17, 149, 304113), 1, {}};
  auto status = hart::matchReply(*frame, request);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->responseCode, 0);
  EXPECT_EQ(status->deviceStatus, 0x40);
}

TEST(Frame, RejectsEveryMalformedFrame) {
  struct Case {
    const char* what;
    const char* bytes;
    ErrorCode code;
  };
  const Case cases[] = {
      {"nothing", "", ErrorCode::ShortFrame},
      {"preambles only", "FF FF FF", ErrorCode::ShortFrame},
      {"no address", "02", ErrorCode::ShortFrame},
      {"half a long address", "82 91 95", ErrorCode::ShortFrame},
      {"no command", "02 80", ErrorCode::ShortFrame},
      {"no byte count", "02 80 00", ErrorCode::ShortFrame},
      {"no check byte", "02 80 00 00", ErrorCode::ShortFrame},
      {"data shorter than the count", "06 80 00 03 00 00 86", ErrorCode::ShortFrame},
      {"bytes after the check byte", "02 80 00 00 82 00", ErrorCode::ByteCountMismatch},
      {"check byte", "02 80 00 00 83", ErrorCode::BadCheckByte},
      {"frame type 3", "03 80 00 00 83", ErrorCode::WrongDelimiter},
      {"frame type 0", "00 80 00 00 80", ErrorCode::WrongDelimiter},
      {"physical layer bits", "0A 80 00 00 8A", ErrorCode::WrongDelimiter},
      {"expansion bytes", "22 80 00 00 A2", ErrorCode::ExpansionBytes},
  };
  for (const Case& c : cases) {
    auto frame = hart::decodeFrame(hex(c.bytes));
    ASSERT_FALSE(frame) << c.what;
    EXPECT_EQ(frame.error().code, c.code) << c.what << ": " << frame.error().message;
    EXPECT_FALSE(frame.error().message.empty());
  }
}

TEST(Frame, AReplyMustAnswerTheRequest) {
  const hart::Frame request{
      hart::FrameType::Request, hart::Address::unique(17, 149, 304113), 1, {}};
  struct Case {
    const char* what;
    hart::Frame reply;
    ErrorCode code;
  };
  const Case cases[] = {
      {"request echoed",
       {hart::FrameType::Request, request.address, 1, hex("00 00")},
       ErrorCode::NotAReply},
      {"burst frame",
       {hart::FrameType::Burst, request.address, 1, hex("00 00")},
       ErrorCode::NotAReply},
      {"other device",
       {hart::FrameType::Reply, hart::Address::unique(17, 149, 1), 1, hex("00 00")},
       ErrorCode::AddressNotOurs},
      {"other master",
       {hart::FrameType::Reply, hart::Address::unique(17, 149, 304113, false), 1, hex("00 00")},
       ErrorCode::AddressNotOurs},
      {"short address",
       {hart::FrameType::Reply, hart::Address::polling(0), 1, hex("00 00")},
       ErrorCode::AddressNotOurs},
      {"other command",
       {hart::FrameType::Reply, request.address, 2, hex("00 00")},
       ErrorCode::CommandMismatch},
      {"one status byte",
       {hart::FrameType::Reply, request.address, 1, hex("00")},
       ErrorCode::NoStatusBytes},
  };
  for (const Case& c : cases) {
    auto status = hart::matchReply(c.reply, request);
    ASSERT_FALSE(status) << c.what;
    EXPECT_EQ(status.error().code, c.code) << c.what;
  }
  hart::Frame burstBitSet{hart::FrameType::Reply, request.address, 1, hex("00 00")};
  burstBitSet.address.burst = true;
  EXPECT_TRUE(hart::matchReply(burstBitSet, request));
}

TEST(Status, NamesTheBitsInWords) {
  EXPECT_EQ(hart::describeDeviceStatus(0), "none");
  EXPECT_EQ(hart::describeDeviceStatus(0x58),
            "configuration changed, more status available, loop current fixed");
  EXPECT_EQ(hart::describeCommError(0x98), "framing error, longitudinal parity error");
  EXPECT_EQ(hart::describeResponseCode(32), "busy");
  EXPECT_EQ(hart::describeResponseCode(99), "response code 99");
}

TEST(PackedAscii, PacksFourCharactersInThreeBytes) {
  EXPECT_EQ(hart::packAscii("TURB-101", 8).value(), hex("51 54 82 B7 1C 31"));
  EXPECT_EQ(hart::packAscii("turb-101", 8).value(), hex("51 54 82 B7 1C 31"));
  EXPECT_EQ(hart::packAscii("INLET TURBIDITY", 16).value(),
            hex("24 E3 05 52 05 15 48 22 44 25 46 60"));
  // 11 characters round up to three groups: 9 bytes, the twelfth character a blank.
  EXPECT_EQ(hart::packAscii("23110400417", 11).value(), hex("CB 3C 71 C3 4C 30 D3 1D E0"));
  EXPECT_EQ(hart::packedWidth(11), 9u);

  EXPECT_EQ(hart::unpackAscii(hex("51 54 82 B7 1C 31"), 8), "TURB-101");
  EXPECT_EQ(hart::unpackAscii(hex("24 E3 05 52 05 15 48 22 44 25 46 60"), 16), "INLET TURBIDITY");
  EXPECT_EQ(hart::unpackAscii(hex("CB 3C 71 C3 4C 30 D3 1D E0"), 11), "23110400417");
  // The character beyond the size is not part of the value.
  EXPECT_EQ(hart::unpackAscii(hart::packAscii("2311040041", 11).value(), 11), "2311040041");
}

TEST(PackedAscii, RefusesWhatItCannotCarry) {
  for (const char* text : {"tag{1}", "caf\xC3\xA9", "tab\there", "TOO-LONG-TAG"}) {
    auto packed = hart::packAscii(text, 8);
    ASSERT_FALSE(packed) << text;
    EXPECT_EQ(packed.error().code, ErrorCode::ValueNotEncodable);
  }
}

TEST(DataField, EncodesEachKind) {
  using hart::DataKind;
  using hart::FieldType;
  struct Case {
    FieldType type;
    hart::WireValue value;
    const char* bytes;
  };
  const Case cases[] = {
      {{DataKind::Unsigned, 1}, std::uint32_t{246}, "F6"},
      {{DataKind::Unsigned, 2}, std::uint32_t{3600}, "0E 10"},
      {{DataKind::Unsigned, 3}, std::uint32_t{304113}, "04 A3 F1"},
      {{DataKind::Float, 4}, 12.47f, "41 47 85 1F"},
      {{DataKind::Ascii, 6}, std::string("ab"), "61 62 20 20 20 20"},
      {{DataKind::PackedAscii, 8}, std::string("TURB-101"), "51 54 82 B7 1C 31"},
      {{DataKind::Date, 3}, hart::Date{15, 3, 2024}, "0F 03 7C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hart::encodeField(c.type, c.value).value(), hex(c.bytes)) << c.bytes;
    EXPECT_EQ(hart::decodeField(c.type, hex(c.bytes)).value(), c.value) << c.bytes;
  }
}

TEST(DataField, RefusesValuesOutsideTheField) {
  using hart::DataKind;
  EXPECT_FALSE(hart::encodeField({DataKind::Unsigned, 1}, std::uint32_t{256}));
  EXPECT_FALSE(hart::encodeField({DataKind::Unsigned, 3}, std::uint32_t{0x1000000}));
  EXPECT_FALSE(hart::encodeField({DataKind::Date, 3}, hart::Date{32, 1, 2024}));
  EXPECT_FALSE(hart::encodeField({DataKind::Date, 3}, hart::Date{1, 1, 2156}));
  EXPECT_FALSE(hart::encodeField({DataKind::Unsigned, 5}, std::uint32_t{1}));
  auto shortField = hart::decodeField({DataKind::Float, 4}, hex("41 47"));
  ASSERT_FALSE(shortField);
  EXPECT_EQ(shortField.error().code, ErrorCode::DataTooShort);
}

TEST(HartIp, EncodesAndDecodesMessages) {
  const hart::ip::Header initiate{
      1, hart::ip::MessageType::Request, hart::ip::MessageId::SessionInitiate, 0, 1, 0};
  const hart::Bytes body = hart::ip::encodeSessionInitiate({1, 60000});
  EXPECT_EQ(body, hex("01 00 00 EA 60"));
  const hart::Bytes message = hart::ip::encodeMessage(initiate, body).value();
  EXPECT_EQ(message, hex("01 00 00 00 00 01 00 0D 01 00 00 EA 60"));

  auto decoded = hart::ip::decodeMessage(message);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->header.type, hart::ip::MessageType::Request);
  EXPECT_EQ(decoded->header.id, hart::ip::MessageId::SessionInitiate);
  EXPECT_EQ(decoded->header.sequence, 1);
  EXPECT_EQ(decoded->header.byteCount, 13);
  auto session = hart::ip::decodeSessionInitiate(decoded->body);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->masterType, 1);
  EXPECT_EQ(session->inactivityCloseTimer, 60000u);

  auto pdu = hart::ip::decodeMessage(hex("01 01 03 00 12 34 00 0D 06 80 00 00 86"));
  ASSERT_TRUE(pdu);
  EXPECT_EQ(pdu->header.type, hart::ip::MessageType::Response);
  EXPECT_EQ(pdu->header.id, hart::ip::MessageId::TokenPassingPdu);
  EXPECT_EQ(pdu->header.sequence, 0x1234);
  EXPECT_EQ(pdu->body, hex("06 80 00 00 86"));
}

TEST(HartIp, RejectsEveryMalformedMessage) {
  struct Case {
    const char* what;
    const char* bytes;
    ErrorCode code;
  };
  const Case cases[] = {
      {"short header", "01 00 02 00 00 01 00", ErrorCode::ShortMessage},
      {"version 2", "02 00 02 00 00 01 00 08", ErrorCode::BadVersion},
      {"message type 4", "01 04 02 00 00 01 00 08", ErrorCode::BadMessageType},
      {"message id 9", "01 00 09 00 00 01 00 08", ErrorCode::BadMessageId},
      {"byte count below the header", "01 00 02 00 00 01 00 07", ErrorCode::BadByteCount},
      {"body shorter than the count", "01 00 03 00 00 01 00 0D 02 80", ErrorCode::ShortMessage},
      {"bytes beyond the count", "01 00 02 00 00 01 00 08 00", ErrorCode::BadByteCount},
  };
  for (const Case& c : cases) {
    auto message = hart::ip::decodeMessage(hex(c.bytes));
    ASSERT_FALSE(message) << c.what;
    EXPECT_EQ(message.error().code, c.code) << c.what << ": " << message.error().message;
  }
  EXPECT_EQ(hart::ip::decodeSessionInitiate(hex("01 00 00")).error().code, ErrorCode::BadBody);
}

}  // namespace
