// Burst mode on the device's side: the simulated transmitter switched by commands 108 and 109,
// its burst frames, and the HART-IP server's subscription command as bytes.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/default_values.h"
#include "driver/dd_data_model.h"
#include "hart/frame.h"
#include "hart/status.h"
#include "hart/subscription.h"
#include "simulator/transmitter.h"
#include "tests/wire/device.h"

namespace {

namespace ip = hart::ip;
using platform::Variant;
using wire_test::hex;

const hart::Address kDevice = hart::Address::unique(17, 149, 304113);
constexpr std::uint8_t kBurstModeBit = 0x40;

class Bursting : public ::testing::Test {
 protected:
  Bursting() : device(platform::make<driver::DDDataModel>(), defaults(), still()) {
    ask(0, "");  // the first reply reports the cold start
  }

  static simulator::Transmitter::Values defaults() { return ddhost::defaultValues().entries(); }
  static simulator::Options still() {
    simulator::Options options;
    options.moving = false;
    options.silenceAfterReset = 2;
    return options;
  }

  // The reply frame to a request, or nothing when the device stays silent.
  std::optional<hart::Frame> ask(int command, const std::string& data) {
    const hart::Frame request{hart::FrameType::Request, kDevice, static_cast<std::uint8_t>(command),
                              hex(data)};
    transport::Answer answer = device.answer(hart::encodeFrame(request).value());
    if (!answer.frame) return std::nullopt;
    return hart::decodeFrame(*answer.frame).value();
  }
  int responseCode(int command, const std::string& data) {
    std::optional<hart::Frame> reply = ask(command, data);
    return reply ? reply->data.at(0) : -1;
  }

  // The next burst frame, or nothing when the device does not burst.
  std::optional<hart::Frame> burst() {
    transport::Answer answer = device.burst();
    if (!answer.frame) return std::nullopt;
    EXPECT_GE(answer.preambles, 5u);
    return hart::decodeFrame(*answer.frame).value();
  }

  simulator::Transmitter device;
};

TEST_F(Bursting, TheChosenCommandsReplyWithTheValuesOfNow) {
  struct Case {
    const char* option;
    int command;
    bool carriesPv;  // command 2 carries the loop current and the percent of range only
  };
  const Case cases[] = {{"01", 1, true}, {"02", 2, false}, {"03", 3, true}};
  ASSERT_EQ(responseCode(109, "01"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(responseCode(108, c.option), 0);
    device.setValue("manu_meas_value_main", Variant::r4(42.5f));
    const std::optional<hart::Frame> frame = burst();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->type, hart::FrameType::Burst);
    EXPECT_TRUE(frame->address.isLong);
    EXPECT_TRUE(frame->address.sameDevice(kDevice));
    EXPECT_TRUE(frame->address.burst);
    EXPECT_EQ(frame->command, c.command);
    // The data are those of the command's reply at this moment.
    const std::optional<hart::Frame> reply = ask(c.command, "");
    ASSERT_TRUE(reply);
    EXPECT_EQ(frame->data, reply->data);
    const hart::Bytes pv = hex("42 2A 00 00");  // 42.5 as a float
    EXPECT_EQ(std::search(frame->data.begin(), frame->data.end(), pv.begin(), pv.end()) !=
                  frame->data.end(),
              c.carriesPv);
    // Replies meanwhile carry the burst-mode bit, as the request's address came otherwise.
    EXPECT_TRUE(reply->address.burst);
  }
}

TEST_F(Bursting, TheMasterBitAlternatesSoThatBothMastersGetTheirTurn) {
  ASSERT_EQ(responseCode(109, "01"), 0);
  std::vector<bool> primary;
  for (int i = 0; i < 4; ++i) primary.push_back(burst().value().address.primaryMaster);
  EXPECT_EQ(primary, (std::vector<bool>{true, false, true, false}));
}

TEST_F(Bursting, StopsWhenToldAndOutlastsARestartWithoutBurstingMeanwhile) {
  EXPECT_FALSE(burst());  // the default configuration does not burst
  std::optional<hart::Frame> off = ask(1, "");
  ASSERT_TRUE(off);
  EXPECT_FALSE(off->address.burst);

  ASSERT_EQ(responseCode(109, "01"), 0);
  EXPECT_TRUE(burst());
  ASSERT_EQ(responseCode(42, ""), 0);
  EXPECT_FALSE(burst()) << "restarting";
  EXPECT_FALSE(ask(0, ""));
  EXPECT_FALSE(ask(0, ""));
  std::optional<hart::Frame> back = burst();
  ASSERT_TRUE(back) << "burst mode is kept through the restart";
  EXPECT_TRUE(back->data[1] & hart::device_status::kColdStart);

  device.setValue("manu_alarm_enable_code", Variant::i2(2457));  // a restart locks the device
  std::optional<hart::Frame> stopped = ask(109, "00");
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->data[0], 0);
  EXPECT_FALSE(stopped->address.burst);
  EXPECT_FALSE(burst());
}

TEST_F(Bursting, TheWritesAreCheckedAsEveryWrite) {
  struct Case {
    const char* title;
    int command;
    const char* data;
    int code;
  };
  const Case cases[] = {
      {"a command this device does not burst", 108, "04", hart::response::kInvalidSelection},
      {"command 48", 108, "30", hart::response::kInvalidSelection},
      {"a burst mode code beyond On", 109, "02", hart::response::kInvalidSelection},
      {"no data", 109, "", hart::response::kTooFewDataBytes},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(responseCode(c.command, c.data), c.code) << c.title;
    EXPECT_FALSE(burst()) << c.title;
  }
  device.setValue("write_protect", Variant::i2(1));
  EXPECT_EQ(responseCode(109, "01"), hart::response::kWriteProtected);
  device.setValue("write_protect", Variant::i2(0));
  device.setValue("manu_alarm_enable_code", Variant::i2(0));  // locked
  EXPECT_EQ(responseCode(109, "01"), hart::response::kAccessRestricted);
  EXPECT_FALSE(burst());
}

TEST(Subscription, RequestAndReplyAsBytes) {
  const ip::Subscription everyDevice{std::nullopt, ip::subscription::kBurstMessages};
  const hart::Frame request = ip::subscriptionRequest(everyDevice);
  EXPECT_EQ(hart::toHex(hart::encodeFrame(request).value()),
            "82 80 00 00 00 00 1F 09 02 15 00 00 00 00 00 00 01 02");
  const ip::Subscription oneDevice{kDevice, ip::subscription::kBurstMessages};
  const hart::Frame reply = ip::subscriptionReply(ip::subscriptionRequest(oneDevice), 0, oneDevice);
  EXPECT_EQ(hart::toHex(reply.data), "00 00 02 15 11 95 04 A3 F1 00 01");
  hart::Result<ip::Subscription> back = ip::decodeSubscriptionReply(reply);
  ASSERT_TRUE(back) << back.error().message;
  ASSERT_TRUE(back->device);
  EXPECT_TRUE(back->device->sameDevice(kDevice));
  EXPECT_TRUE(back->wants(kDevice));
  EXPECT_FALSE(back->wants(hart::Address::unique(17, 149, 304114)));
  EXPECT_TRUE(ip::decodeSubscriptionRequest(request)->wants(kDevice));
  // An error reply names the command and nothing more.
  EXPECT_EQ(hart::toHex(ip::subscriptionReply(request, 5, {}).data), "05 00 02 15");
}

TEST(Subscription, DecodingRefusesWhatIsNotCommand533) {
  struct Case {
    const char* title;
    hart::FrameType type;
    std::uint8_t command;
    const char* data;
    hart::ErrorCode error;
  };
  const Case cases[] = {
      {"another command", hart::FrameType::Request, 1, "02 15 00 00 00 00 00 00 01",
       hart::ErrorCode::CommandMismatch},
      {"another extended command", hart::FrameType::Request, 31, "02 14 00 00 00 00 00 00 01",
       hart::ErrorCode::CommandMismatch},
      {"no extended command number", hart::FrameType::Request, 31, "02",
       hart::ErrorCode::CommandMismatch},
      {"flags missing", hart::FrameType::Request, 31, "02 15 00 00 00 00 00 00",
       hart::ErrorCode::DataTooShort},
      {"a burst frame", hart::FrameType::Burst, 31, "02 15 00 00 00 00 00 00 01",
       hart::ErrorCode::WrongDelimiter},
  };
  for (const Case& c : cases) {
    const hart::Frame frame{c.type, hart::Address::unique(0, 0, 0), c.command, hex(c.data)};
    hart::Result<ip::Subscription> decoded = ip::decodeSubscriptionRequest(frame);
    ASSERT_FALSE(decoded) << c.title;
    EXPECT_EQ(decoded.error().code, c.error) << c.title;
  }
  const hart::Frame shortReply{hart::FrameType::Reply, hart::Address::unique(0, 0, 0), 31,
                               hex("00 00 02 15 00 00")};
  EXPECT_EQ(ip::decodeSubscriptionReply(shortReply).error().code, hart::ErrorCode::DataTooShort);
}

}  // namespace
