// The simulated transmitter through real frames: request bytes in, reply bytes out, with the
// default device configuration held still.

#include "simulator/transmitter.h"

#include <gtest/gtest.h>

#include "app/default_values.h"
#include "driver/dd_data_model.h"
#include "hart/frame.h"
#include "hart/numbers.h"
#include "tests/wire/device.h"

namespace {

using platform::Variant;
using wire_test::hex;

const hart::Address kDevice = hart::Address::unique(17, 149, 304113);

simulator::Transmitter::Values defaults() {
  return ddhost::defaultValues().entries();
}

class Transmitter : public ::testing::Test {
 protected:
  explicit Transmitter(simulator::Options options = still())
      : device(platform::make<driver::DDDataModel>(), defaults(), options) {
    ask(0, "");  // the first reply reports the cold start
  }

  static simulator::Options still() {
    simulator::Options options;
    options.moving = false;
    options.silenceAfterReset = 2;
    return options;
  }

  // The data of the reply (response code and device status first), or nullopt for silence.
  std::optional<hart::Bytes> ask(int command, const std::string& data, hart::Address to = kDevice) {
    const hart::Frame request{hart::FrameType::Request, to, static_cast<std::uint8_t>(command),
                              hex(data)};
    transport::Answer answer = device.answer(hart::encodeFrame(request).value());
    if (!answer.frame) return std::nullopt;
    hart::Result<hart::Frame> reply = hart::decodeFrame(*answer.frame);
    EXPECT_TRUE(reply) << reply.error().message;
    EXPECT_TRUE(hart::matchReply(*reply, request));
    return reply->data;
  }
  hart::Bytes reply(int command, const std::string& data = "") {
    auto got = ask(command, data);
    EXPECT_TRUE(got) << "command " << command << " stayed silent: " << device.lastExchange().note;
    return got.value_or(hart::Bytes{});
  }

  simulator::Transmitter device;
};

TEST_F(Transmitter, ReadCommandsAnswerFromTheByteTables) {
  struct Case {
    int command;
    const char* request;
    const char* reply;
  };
  const Case cases[] = {
      {0, "", "00 00 FE 11 95 05 05 02 18 08 00 04 A3 F1"},
      {1, "", "00 00 F6 41 47 85 1F"},
      {2, "", "00 00 40 BF D7 0A 41 47 85 1F"},
      {3, "", "00 00 40 BF D7 0A F6 41 47 85 1F 20 41 AE 66 66"},
      {11, "51 54 82 B7 1C 31", "00 00 FE 11 95 05 05 02 18 08 00 04 A3 F1"},
      {12, "", "00 00 0C C0 52 24 62 45 4A 0C A0 24 E3 05 52 05 15 48 22 44 25 46 60 82 08 20"},
      {13, "", "00 00 51 54 82 B7 1C 31 24 E3 05 52 05 15 48 22 44 25 46 60 0F 03 7C"},
      {14, "", "00 00 00 01 A1 FA 45 7A 00 00 00 00 00 00 3F 80 00 00"},
      {15, "", "00 00 00 00 F6 42 C8 00 00 00 00 00 00 41 20 00 00 00 11"},
      {16, "", "00 00 23 43 80"},
      {48, "", "00 00 00 00 00 00"},
      {144, "02", "00 00 02 FB 00"},
      {144, "A3", "00 00 A3 FB CB 3C 71 C3 4C 30 D3 1D E0"},
      {38, "", "00 00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(reply(c.command, c.request), hex(c.reply)) << "command " << c.command;
}

TEST_F(Transmitter, AddressingAndColdStart) {
  simulator::Transmitter fresh(platform::make<driver::DDDataModel>(), defaults(), still());
  const hart::Frame poll{hart::FrameType::Request, hart::Address::polling(0, false), 0, {}};
  auto answer = fresh.answer(hart::encodeFrame(poll).value());
  ASSERT_TRUE(answer.frame);
  const hart::Frame first = hart::decodeFrame(*answer.frame).value();
  EXPECT_FALSE(first.address.primaryMaster);  // the master bit comes back
  EXPECT_EQ(first.data.at(1), 0x20);          // cold start, once
  EXPECT_EQ(
      hart::decodeFrame(fresh.answer(hart::encodeFrame(poll).value()).frame.value())->data.at(1),
      0);

  EXPECT_FALSE(ask(0, "", hart::Address::polling(3)));          // another polling address
  EXPECT_FALSE(ask(1, "", hart::Address::polling(0)));          // only command 0 in the short frame
  EXPECT_FALSE(ask(1, "", hart::Address::unique(17, 149, 1)));  // another device
  EXPECT_FALSE(ask(11, "52 54 82 B7 1C 31", hart::Address::unique(0, 0, 0)));  // another tag
  EXPECT_TRUE(ask(11, "51 54 82 B7 1C 31", hart::Address::unique(0, 0, 0)));   // broadcast
  EXPECT_EQ(reply(77), hex("40 00"));  // not a command of the description
  EXPECT_FALSE(device.answer(hex("82 91 95 04 A3 F1 01 00 00")).frame);  // bad check byte
}

TEST_F(Transmitter, WritesStoreTheValueAndSetConfigurationChanged) {
  EXPECT_EQ(reply(17, "0C C0 52 24 62 45 4A 0C A0 24 E3 05 52 05 15 48 22 44 25 46 60 82 08 20"),
            hex("00 40 0C C0 52 24 62 45 4A 0C A0 24 E3 05 52 05 15 48 22 44 25 46 60 82 08 20"));
  EXPECT_EQ(reply(18, "51 54 82 B7 1C 32 24 E3 05 52 05 15 48 22 44 25 46 60 01 01 7D"),
            hex("00 40 51 54 82 B7 1C 32 24 E3 05 52 05 15 48 22 44 25 46 60 01 01 7D"));
  EXPECT_EQ(device.value("tag"), Variant::string("TURB-102"));
  EXPECT_EQ(device.value("date"), Variant::string("01/01/2025"));
  EXPECT_EQ(reply(38), hex("00 00"));  // clears the bit
  EXPECT_EQ(reply(0).at(1), 0x00);

  // Command 145 by index: manu_temperature_offset (25) and manu_wipe_time (17).
  EXPECT_EQ(reply(145, "19 20 40 90 00 00"), hex("00 40 19 20 40 90 00 00"));
  EXPECT_EQ(device.value("manu_temperature_offset"), Variant::r4(4.5f));
  EXPECT_EQ(reply(145, "11 33 00 3C"), hex("00 40 11 33 00 3C"));
  EXPECT_EQ(device.value("manu_wipe_time"), Variant::i2(60));
  EXPECT_EQ(reply(144, "19"), hex("00 40 19 20 40 90 00 00"));
}

// Each end of a variable's range lies inside it: written by member (command 145), both are stored.
TEST_F(Transmitter, WritesAtTheEndsOfTheRangeAreStored) {
  struct End {
    const char* bytes;
    double value;
  };
  struct Case {
    const char* variable;
    const char* indexAndUnit;
    End lowest, highest;
  };
  const Case cases[] = {
      {"manu_temperature_offset", "19 20", {"C0 A0 00 00", -5}, {"40 A0 00 00", 5}},
      {"manu_gas_bubble", "16 39", {"00 00 00 00", 0}, {"42 C8 00 00", 100}},
      {"manu_wipe_time", "11 33", {"00 03", 3}, {"03 E7", 999}},
      {"manu_damping_measure_value", "06 FB", {"01", 1}, {"3C", 60}},
  };
  for (const Case& c : cases) {
    for (const End& end : {c.lowest, c.highest}) {
      SCOPED_TRACE(std::string(c.variable) + " = " + std::to_string(end.value));
      const std::string request = std::string(c.indexAndUnit) + " " + end.bytes;
      EXPECT_EQ(reply(145, request), hex("00 40 " + request));
      EXPECT_EQ(device.value(c.variable).toDouble(), end.value);
    }
  }
}

TEST_F(Transmitter, RefusedWritesStoreNothing) {
  struct Case {
    const char* what;
    int command;
    const char* request;
    int code;
    const char* variable;
  };
  const Case cases[] = {
      {"above the range", 145, "19 20 40 C0 00 00", 3, "manu_temperature_offset"},
      {"below the range", 145, "19 20 C0 C0 00 00", 4, "manu_temperature_offset"},
      {"integer below the range", 145, "11 33 00 02", 4, "manu_wipe_time"},
      {"unknown enumeration value", 145, "02 FB 09", 2, "manu_mode"},
      {"too few data bytes", 145, "19 20 40", 5, "manu_temperature_offset"},
      {"no index", 145, "", 5, "manu_temperature_offset"},
      {"index of no parameter", 145, "FE FB 00", 2, "manu_mode"},
      {"unknown units", 44, "07", 2, "meas_value_units"},
      {"polling address above 15", 6, "10", 2, "polling_address"},
      {"too few preambles", 59, "04", 4, "response_preambles"},
      {"too few message bytes", 17, "0C C0 52", 5, "message"},
      {"range units differ", 35, "20 42 A0 00 00 00 00 00 00", 2, "meas_upper_range_value"},
      {"upper range above the sensor", 35, "F6 45 FA 00 00 00 00 00 00", 11,
       "meas_upper_range_value"},
  };
  for (const Case& c : cases) {
    const Variant before = device.value(c.variable);
    EXPECT_EQ(reply(c.command, c.request), hart::Bytes({static_cast<std::uint8_t>(c.code), 0}))
        << c.what;
    EXPECT_EQ(device.value(c.variable), before) << c.what;
  }
  EXPECT_EQ(reply(0).at(1), 0x00) << "no refused write marks the configuration changed";
}

TEST_F(Transmitter, WriteProtectAndTheLock) {
  device.setValue("write_protect", Variant::i2(1));
  EXPECT_EQ(reply(145, "11 33 00 3C"), hex("07 00"));
  EXPECT_EQ(reply(17, "0C C0 52 24 62 45 4A 0C A0 24 E3 05 52 05 15 48 22 44 25 46 60 82 08 20"),
            hex("07 00"));
  EXPECT_EQ(device.value("manu_wipe_time"), Variant::i2(15));
  EXPECT_EQ(device.value("message"), Variant::string("CLARIFIER 2 INLET TURBIDITY"));
  device.setValue("write_protect", Variant::i2(0));

  // Locked with 0, a write answers "access restricted"; a wrong code does not open it.
  EXPECT_FALSE(device.locked());
  EXPECT_EQ(reply(145, "89 FB 00 00"), hex("00 40 89 FB 00 00"));
  EXPECT_TRUE(device.locked());
  EXPECT_EQ(reply(145, "11 33 00 3C"), hex("10 40"));
  EXPECT_EQ(device.value("manu_wipe_time"), Variant::i2(15));
  EXPECT_EQ(reply(145, "89 FB 04 D2"), hex("10 40"));
  EXPECT_TRUE(device.locked());
  // The unlock code (2457 = 09 99) opens it again.
  EXPECT_EQ(reply(145, "89 FB 09 99"), hex("00 40 89 FB 09 99"));
  EXPECT_FALSE(device.locked());
  EXPECT_EQ(reply(145, "11 33 00 3C"), hex("00 40 11 33 00 3C"));
}

TEST_F(Transmitter, FixedCurrentMode) {
  EXPECT_EQ(reply(40, "40 60 00 00"), hex("04 00"));              // 3.5 mA
  EXPECT_EQ(reply(40, "41 AC 00 00"), hex("03 00"));              // 21.5 mA
  EXPECT_EQ(reply(40, "41 40 00 00"), hex("00 08 41 40 00 00"));  // 12 mA, status bit 3
  EXPECT_EQ(reply(2, ""), hex("00 08 41 40 00 00 41 47 85 1F"));
  EXPECT_EQ(reply(40, "00 00 00 00").at(1), 0x00);  // 0 leaves the fixed mode
  EXPECT_EQ(reply(0).at(1), 0x00);
}

TEST_F(Transmitter, ResetsMakeTheDeviceSilentForAWhile) {
  EXPECT_EQ(reply(42), hex("00 00"));
  EXPECT_FALSE(ask(0, "", hart::Address::polling(0)));
  EXPECT_FALSE(ask(0, "", hart::Address::polling(0)));
  EXPECT_EQ(reply(0).at(1), 0x20);  // back, with a cold start
  EXPECT_TRUE(device.locked());     // a restart locks the configuration

  EXPECT_EQ(reply(145, "89 FB 09 99").at(0), 0);
  EXPECT_EQ(reply(145, "94 FB 01"), hex("00 40 94 FB 00"));  // manu_reset_device back to 0
  EXPECT_FALSE(ask(0, ""));
  EXPECT_FALSE(ask(0, ""));
  EXPECT_TRUE(ask(0, ""));

  EXPECT_EQ(reply(145, "89 FB 09 99").at(0), 0);
  EXPECT_EQ(reply(145, "02 FB 03").at(0), 0);  // a new operating mode restarts it too
  EXPECT_FALSE(ask(0, ""));
  EXPECT_EQ(device.value("manu_mode"), Variant::i2(3));
}

TEST_F(Transmitter, MemberTransactionsFollowTheConfiguration) {
  // Index 64 is in five arrays; relay 1 is a limit contact on the measured value (function 1),
  // so it is manu_relay_pv_switch_on (40.0).
  EXPECT_EQ(reply(144, "40"), hex("00 00 40 F6 42 20 00 00"));
  device.setValue("manu_relay_function", Variant::i2(4));  // a timer: manu_relay_timer_clean_time
  EXPECT_EQ(reply(144, "40"), hex("00 00 40 33 00 1E"));
  // A write picks the transaction its bytes fit.
  EXPECT_EQ(reply(145, "40 33 00 2D"), hex("00 40 40 33 00 2D"));
  EXPECT_EQ(device.value("manu_relay_timer_clean_time"), Variant::i2(45));
  EXPECT_EQ(reply(144, "FF"), hex("02 40"));
}

TEST_F(Transmitter, Faults) {
  simulator::Faults faults;
  faults.busy = 1;
  faults.silent = 1;
  faults.responseCodes[13] = 6;
  device.setFaults(faults);
  EXPECT_FALSE(ask(1, ""));            // silent
  EXPECT_EQ(reply(1), hex("20 00"));   // busy
  EXPECT_EQ(reply(13), hex("06 00"));  // a response code for command 13
  EXPECT_EQ(reply(1), hex("00 00 F6 41 47 85 1F"));

  faults = {};
  faults.corrupt = 1;
  faults.delay = transport::Milliseconds(5);
  device.setFaults(faults);
  const hart::Frame request{hart::FrameType::Request, kDevice, 1, {}};
  transport::Answer corrupted = device.answer(hart::encodeFrame(request).value());
  ASSERT_TRUE(corrupted.frame);
  EXPECT_EQ(corrupted.delay, transport::Milliseconds(5));
  EXPECT_EQ(hart::decodeFrame(*corrupted.frame).error().code, hart::ErrorCode::BadCheckByte);
  EXPECT_EQ(
      hart::decodeFrame(device.answer(hart::encodeFrame(request).value()).frame.value())->data,
      hex("00 00 F6 41 47 85 1F"));

  EXPECT_TRUE(simulator::parseFaults(R"({"busy": 2, "response_codes": {"1": 8}, "delay_ms": 10})"));
  for (const char* bad :
       {"[]", R"({"busy": -1})", R"({"slow": 1})", R"({"response_codes": {"300": 1}})", "{"})
    EXPECT_FALSE(simulator::parseFaults(bad)) << bad;
}

TEST(TransmitterMoving, TheMeasuredValueFollowsASeededCurve) {
  simulator::Options options;
  options.seed = 7;
  std::vector<hart::Bytes> first, second;
  for (auto* run : {&first, &second}) {
    simulator::Transmitter device(platform::make<driver::DDDataModel>(), defaults(), options);
    const hart::Frame request{hart::FrameType::Request, kDevice, 3, {}};
    for (int i = 0; i < 20; ++i)
      run->push_back(
          hart::decodeFrame(device.answer(hart::encodeFrame(request).value()).frame.value())->data);
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first.front(), first.back());
  for (const hart::Bytes& data : first) {
    // current = 4 + 16 * (pv - 0) / 100 on the default range
    const float mA = hart::readFloat(hart::ByteSpan(data).subspan(2, 4));
    const float pv = hart::readFloat(hart::ByteSpan(data).subspan(7, 4));
    EXPECT_NEAR(mA, 4 + 16 * pv / 100, 1e-4);
    EXPECT_NEAR(pv, 12.47, 12.47 * 0.2);
  }
}

}  // namespace
