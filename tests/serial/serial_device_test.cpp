// The simulated transmitter on a serial line, asked by hand: what it does with damaged requests
// and how many preambles its replies carry.

#include <gtest/gtest.h>

#include <thread>

#include "driver/dd_data_model.h"
#include "hart/status.h"
#include "simulator/transmitter.h"
#include "tests/connection/fixture.h"
#include "tests/serial/line.h"
#include "transport/serial_server.h"

namespace {

using namespace std::chrono_literals;
using serial_test::FlaggingPort;
using serial_test::hex;
using serial_test::Tap;
namespace comm_error = hart::comm_error;

hart::Bytes preambled(const hart::Bytes& bytes) {
  hart::Bytes out(5, 0xFF);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

hart::Bytes request(const hart::Address& to, std::uint8_t command) {
  return hart::encodeFrame({hart::FrameType::Request, to, command, {}}).value();
}

hart::Bytes wrongCheck(hart::Bytes frame) {
  frame.back() ^= 0x01;
  return frame;
}

const hart::Address kOwn = hart::Address::unique(0x11, 0x95, 304113);
const hart::Bytes kPoll = request(hart::Address::polling(0), 0);

class Device : public ::testing::Test {
 protected:
  Device()
      : driver(platform::make<driver::DDDataModel>()),
        transmitter(driver, connection_test::defaults(), connection_test::still()) {}

  void SetUp() override {
    line = serial_test::line(2);
    ASSERT_TRUE(line);
    master = std::make_unique<Tap>(line->paths()[0]);
  }

  // The transmitter on tap 1, its port flagging the first `count` characters `flagged`.
  std::unique_ptr<transport::SerialServer> serve(std::uint8_t flagged = 0, int count = 0) {
    auto server = std::make_unique<transport::SerialServer>(
        transmitter,
        std::make_unique<FlaggingPort>(serial_test::port(line->paths()[1]), flagged, count),
        transport::SerialServerOptions{});
    EXPECT_TRUE(server->start());
    return server;
  }

  host::Ref<host::IDDDataModel> driver;
  simulator::Transmitter transmitter;
  std::unique_ptr<transport::PtyLine> line;
  std::unique_ptr<Tap> master;
};

TEST_F(Device, DamagedRequestsGetACommunicationErrorReplyOrSilence) {
  const hart::Bytes read13 = request(kOwn, 13);
  struct Case {
    const char* what;
    hart::Bytes sent;
    std::uint8_t flagged;  // the character the device's port flags with a parity error, once
    std::optional<std::uint8_t> reply;  // the first status byte, or silence
  };
  const Case cases[] = {
      {"a wrong check byte in a poll", wrongCheck(kPoll), 0,
       comm_error::kSummary | comm_error::kLongitudinalParity},
      {"a wrong check byte at its long address", wrongCheck(read13), 0,
       comm_error::kSummary | comm_error::kLongitudinalParity},
      {"a parity error in the command", read13, 0x0D,
       comm_error::kSummary | comm_error::kVerticalParity},
      {"a parity error in the address", read13, 0x91, std::nullopt},
      {"a wrong check byte at another device's address",
       wrongCheck(request(hart::Address::unique(0x11, 0x95, 304114), 13)), 0, std::nullopt},
      {"a wrong check byte at another polling address",
       wrongCheck(request(hart::Address::polling(3), 0)), 0, std::nullopt},
      {"cut short", hart::Bytes(read13.begin(), read13.begin() + 4), 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = serve(c.flagged, c.flagged != 0 ? 1 : 0);
    master->write(preambled(c.sent));
    // A good poll after a silence: its reply comes first unless the damaged request had one.
    std::this_thread::sleep_for(300ms);
    master->write(preambled(kPoll));
    std::optional<serial_test::Heard> first = master->next();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->reception.frame) << first->reception.frame.error().message;
    const hart::Frame& reply = *first->reception.frame;
    if (c.reply) {
      ASSERT_EQ(reply.data.size(), 2u);  // the flags and the device status
      EXPECT_EQ(reply.data[0], *c.reply);
      const bool isLong = hart::hasLongAddress(c.sent[0]);
      EXPECT_TRUE(reply.address.sameDevice(
          hart::decodeAddress(hart::ByteSpan(c.sent).subspan(1, isLong ? 5 : 1), isLong)));
      first = master->next();
      ASSERT_TRUE(first && first->reception.frame);
    }
    EXPECT_EQ(first->reception.frame->command, 0);
    EXPECT_EQ(first->reception.frame->data.at(0), 0);
  }
}

TEST_F(Device, RepliesBehindThePreamblesItAsksFor) {
  auto server = serve();
  for (int preambles : {5, 12}) {
    transmitter.setValue("response_preambles",
                         platform::Variant::i2(static_cast<std::int16_t>(preambles)));
    master->write(preambled(kPoll));
    std::optional<serial_test::Heard> reply = master->next();
    ASSERT_TRUE(reply && reply->reception.frame);
    EXPECT_EQ(reply->reception.preambles, static_cast<std::size_t>(preambles));
  }
}

}  // namespace
