// The master's data link on a line of pseudo-terminals, against a device and another master
// played by hand.

#include "transport/serial_master.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "hart/timing.h"
#include "tests/serial/line.h"

namespace {

using namespace std::chrono_literals;
using hart::ErrorCode;
using serial_test::FlaggingPort;
using serial_test::Tap;
using transport::Clock;
using transport::Milliseconds;
using transport::SerialMaster;

hart::Bytes frame(hart::FrameType type, bool primary, std::uint8_t command,
                  const hart::Bytes& data = {}) {
  return hart::encodeFrame(
             {type, hart::Address::unique(0x11, 0x95, 304113, primary), command, data})
      .value();
}

hart::Bytes preambled(const hart::Bytes& bytes, std::size_t preambles = 5) {
  hart::Bytes out(preambles, 0xFF);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

const hart::Bytes kRequest = frame(hart::FrameType::Request, true, 13);
const hart::Bytes kReply = frame(hart::FrameType::Reply, true, 13, {0x00, 0x40, 0x12, 0x34});

// Tap 0 is the master under test, tap 1 the device, tap 2 another party.
class Line : public ::testing::Test {
 protected:
  void SetUp() override {
    line = serial_test::line(3);
    ASSERT_TRUE(line);
    device = std::make_unique<Tap>(line->paths()[1]);
    other = std::make_unique<Tap>(line->paths()[2]);
  }

  std::unique_ptr<SerialMaster> master(transport::SerialOptions options = {},
                                       std::uint8_t flagged = 0, int flags = 0) {
    options.gap = options.gap.value_or(Milliseconds(400));  // room for a loaded machine
    return std::make_unique<SerialMaster>(
        std::make_unique<FlaggingPort>(serial_test::port(line->paths()[0]), flagged, flags),
        options);
  }

  // The request the device hears, checked against what the master was asked to send.
  serial_test::Heard request(std::size_t preambles = 5) {
    std::optional<serial_test::Heard> heard = device->next();
    EXPECT_TRUE(heard);
    if (!heard) return {};
    EXPECT_TRUE(heard->reception.frame) << heard->reception.frame.error().message;
    EXPECT_EQ(heard->reception.bytes, kRequest);
    EXPECT_EQ(heard->reception.preambles, preambles);
    return std::move(*heard);
  }

  std::unique_ptr<transport::PtyLine> line;
  std::unique_ptr<Tap> device;
  std::unique_ptr<Tap> other;
};

TEST_F(Line, AReplyInPiecesAfterWhatIsNotItThenTheNextRequestAfterTheGrantTime) {
  auto m = master();
  auto exchange = std::async(std::launch::async, [&] { return m->exchange(kRequest, 3000ms); });
  request();
  device->write(preambled(kRequest));  // a modem that hears itself
  device->write("13 7E 00 FF 5A");     // noise
  device->write(preambled(frame(hart::FrameType::Reply, true, 1, {0x00, 0x00})));  // too late
  const hart::Bytes reply = preambled(kReply);
  for (std::size_t at = 0; at < reply.size(); at += 6) {
    if (at > 0) std::this_thread::sleep_for(40ms);
    const std::size_t end = std::min(at + 6, reply.size());
    device->write(hart::Bytes(reply.begin() + static_cast<std::ptrdiff_t>(at),
                              reply.begin() + static_cast<std::ptrdiff_t>(end)));
  }
  const Clock::time_point replied = Clock::now();
  hart::Result<hart::Bytes> got = exchange.get();
  ASSERT_TRUE(got) << got.error().message;
  EXPECT_EQ(*got, kReply);

  // The device asked for more preambles; the other master had its chance first.
  m->setRequestPreambles(9);
  m->setRequestPreambles(30);  // beyond what a frame may carry: ignored
  EXPECT_EQ(m->requestPreambles(), 9u);
  exchange = std::async(std::launch::async, [&] { return m->exchange(kRequest, 3000ms); });
  const serial_test::Heard again = request(9);
  EXPECT_GE(again.at - replied, hart::timing::characters(hart::timing::kGrantCharacters) - 5ms);
  device->write(preambled(kReply));
  EXPECT_TRUE(exchange.get());
}

TEST_F(Line, DamagedRepliesAreErrorsThatShowWhatWasHeard) {
  hart::Bytes wrongCheck = kReply;
  wrongCheck.back() ^= 0x5A;
  const hart::Bytes cut(kReply.begin(), kReply.begin() + 8);
  struct Case {
    const char* what;
    hart::Bytes reply;
    int parityErrors;  // characters 0D (the command) the master's port flags
    ErrorCode error;
    std::string shown;
  };
  const Case cases[] = {
      {"a wrong check byte", wrongCheck, 0, ErrorCode::BadCheckByte, hart::toHex(wrongCheck)},
      {"a parity error", kReply, 1, ErrorCode::ParityError, "byte 7 of the frame"},
      {"cut short", cut, 0, ErrorCode::ShortFrame, "after 8 of its 13 bytes: " + hart::toHex(cut)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    transport::SerialOptions options;
    options.gap = 150ms;
    auto m = master(options, 0x0D, c.parityErrors);
    auto exchange = std::async(std::launch::async, [&] { return m->exchange(kRequest, 3000ms); });
    request();
    device->write(preambled(c.reply));
    hart::Result<hart::Bytes> got = exchange.get();
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().code, c.error) << got.error().message;
    EXPECT_NE(got.error().message.find(c.shown), std::string::npos) << got.error().message;
  }
}

TEST_F(Line, AFrameAlreadyOnTheLineIsHeardOutAndTheLineLeftQuietAfterIt) {
  auto m = master();
  // The secondary master's request, begun before the master wants the line, ended after.
  const hart::Bytes theirs = preambled(frame(hart::FrameType::Request, false, 1));
  std::this_thread::sleep_for(200ms);
  other->write(hart::Bytes(theirs.begin(), theirs.begin() + 8));
  auto exchange = std::async(std::launch::async, [&] { return m->exchange(kRequest, 3000ms); });
  std::this_thread::sleep_for(100ms);
  other->write(hart::Bytes(theirs.begin() + 8, theirs.end()));

  std::optional<serial_test::Heard> first = device->next();
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->reception.frame) << first->reception.frame.error().message;
  EXPECT_EQ(first->reception.frame->command, 1);
  const serial_test::Heard ours = request();
  // Another master's request: its device may answer; the line must stay quiet for RT1 first.
  EXPECT_GE(ours.at - first->at,
            hart::timing::characters(hart::timing::kQuietPrimaryCharacters) - 20ms);
  device->write(preambled(kReply));
  EXPECT_TRUE(exchange.get());
}

TEST_F(Line, ASecondaryMasterTakesOnlyTheReplyAddressedToIt) {
  transport::SerialOptions options;
  options.primaryMaster = false;
  auto m = master(options);
  const hart::Bytes request = frame(hart::FrameType::Request, false, 13);
  const hart::Bytes toPrimary = kReply;
  const hart::Bytes toUs = frame(hart::FrameType::Reply, false, 13, {0x00, 0x00});
  auto exchange = std::async(std::launch::async, [&] { return m->exchange(request, 3000ms); });
  std::optional<serial_test::Heard> heard = device->next();
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->reception.bytes, request);
  device->write(preambled(toPrimary));
  device->write(preambled(toUs));
  hart::Result<hart::Bytes> got = exchange.get();
  ASSERT_TRUE(got) << got.error().message;
  EXPECT_EQ(*got, toUs);
}

TEST_F(Line, NoReplyWithinTheTimeout) {
  auto m = master();
  const Clock::time_point start = Clock::now();
  hart::Result<hart::Bytes> got = m->exchange(kRequest, 200ms);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().code, ErrorCode::NoReply);
  EXPECT_EQ(got.error().message, "no reply within 200 ms");
  EXPECT_GE(Clock::now() - start, 200ms);
  EXPECT_EQ(transport::standardReplyTimeout({}), 303ms);
  transport::SerialOptions secondary;
  secondary.primaryMaster = false;
  EXPECT_EQ(transport::standardReplyTimeout(secondary), 376ms);
}

}  // namespace
