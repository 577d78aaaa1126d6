// The frame receiver and the error-mark decoder, fed characters written out by hand.

#include "hart/receiver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hart/line_chars.h"
#include "hart/status.h"
#include "tests/serial/line.h"

namespace {

using hart::ErrorCode;
using serial_test::hex;
namespace comm_error = hart::comm_error;

// "FF FF 02 80! 00 | ..." : hex bytes, '!' after a byte flags a parity error and '#' a framing
// error, '|' is silence. Gives every reception in order.
std::vector<hart::Reception> hear(const std::string& script) {
  hart::FrameReceiver receiver;
  std::vector<hart::Reception> out;
  std::istringstream in(script);
  for (std::string token; in >> token;) {
    std::optional<hart::Reception> r;
    if (token == "|") {
      r = receiver.silence();
    } else {
      std::uint8_t errors = 0;
      if (token.back() == '!') errors = comm_error::kVerticalParity;
      if (token.back() == '#') errors = comm_error::kFraming;
      if (errors != 0) token.pop_back();
      r = receiver.push({hex(token).at(0), errors});
    }
    if (r) out.push_back(std::move(*r));
  }
  return out;
}

TEST(FrameReceiver, FramesNoiseAndDamage) {
  struct Case {
    const char* what;
    const char* script;
    // The one reception expected: its error (ok for a frame), whether its address could be read,
    // its communication-error flags. No reception at all when `heard` is false.
    bool heard;
    std::optional<ErrorCode> error;
    bool address;
    std::uint8_t commErrors;
  };
  const Case cases[] = {
      {"noise before the preambles", "13 FF 7E 00 FF FF 02 80 00 00 82", true, {}, true, 0},
      {"a burst frame", "FF FF 01 80 01 02 00 00 82", true, {}, true, 0},
      {"one preamble starts nothing", "FF 02 80 00 00 82", false, {}, false, 0},
      {"silence breaks the preambles", "FF FF | 02 80 00 00 82", false, {}, false, 0},
      {"a damaged delimiter starts nothing", "FF FF 02! 80 00 00 82", false, {}, false, 0},
      {"expansion bytes are not ours", "FF FF 22 80 00 00 A2", false, {}, false, 0},
      {"a wrong check byte", "FF FF 02 80 00 00 83", true, ErrorCode::BadCheckByte, true,
       comm_error::kLongitudinalParity},
      {"a parity error in the command", "FF FF 82 91 95 04 A3 F1 0D! 00 DD", true,
       ErrorCode::ParityError, true, comm_error::kVerticalParity},
      {"a parity error in the address", "FF FF 82 91! 95 04 A3 F1 0D 00 DD", true,
       ErrorCode::ParityError, false, comm_error::kVerticalParity},
      {"a framing error and a wrong check byte", "FF FF 06 80 00 02 00# 00 85", true,
       ErrorCode::FramingError, true, comm_error::kFraming | comm_error::kLongitudinalParity},
      {"cut short by silence", "FF FF 06 80 00 03 00 |", true, ErrorCode::ShortFrame, true, 0},
      {"cut short before its address", "FF FF FF 86 91 |", true, ErrorCode::ShortFrame, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<hart::Reception> heard = hear(c.script);
    if (!c.heard) {
      EXPECT_TRUE(heard.empty());
      continue;
    }
    ASSERT_EQ(heard.size(), 1u);
    const hart::Reception& r = heard.front();
    if (c.error) {
      ASSERT_FALSE(r.frame);
      EXPECT_EQ(r.frame.error().code, *c.error) << r.frame.error().message;
    } else {
      ASSERT_TRUE(r.frame) << r.frame.error().message;
      EXPECT_EQ(hart::encodeFrame(*r.frame).value(), r.bytes);
    }
    EXPECT_EQ(r.address.has_value(), c.address);
    EXPECT_EQ(r.commErrors, c.commErrors);
  }
}

TEST(FrameReceiver, SaysWhatItHeard) {
  const std::vector<hart::Reception> heard =
      hear("FF FF FF 86 91 95 04 A3 F1 01 02 00! 40 97 FF FF 06 80 00 03 00 |");
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].preambles, 3u);
  EXPECT_EQ(heard[0].command, 1);
  EXPECT_EQ(heard[0].frame.error().message,
            "a parity error in byte 9 of the frame: 86 91 95 04 A3 F1 01 02 00 40 97");
  EXPECT_EQ(heard[1].frame.error().message,
            "the frame broke off after 5 of its 8 bytes: 06 80 00 03 00");
}

TEST(FrameReceiver, FramesBackToBackAndTheLineInUse) {
  hart::FrameReceiver receiver;
  EXPECT_FALSE(receiver.hearing());
  std::vector<hart::Reception> frames;
  for (std::uint8_t b : hex("FF FF 02 80 00 00 82 FF FF 06 80 00 02 00 00 84")) {
    if (auto r = receiver.push(b)) frames.push_back(std::move(*r));
    if (frames.empty()) {
      EXPECT_TRUE(receiver.hearing() || receiver.receiving());
    }
  }
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].type, hart::FrameType::Request);
  EXPECT_EQ(frames[1].type, hart::FrameType::Reply);
  EXPECT_FALSE(receiver.receiving());
  EXPECT_FALSE(receiver.hearing());
}

TEST(MarkDecoder, MarkedCharactersAndDoubledFFWhereverTheReadsSplit) {
  const hart::Bytes marked = hex("41 FF FF 42 FF 00 43 FF 00 00 FF FF FF 00 44");
  const std::vector<hart::LineChar> expected = {{0x41, 0},
                                                {0xFF, 0},
                                                {0x42, 0},
                                                {0x43, comm_error::kFraming},
                                                {0x00, comm_error::kFraming},
                                                {0xFF, 0},
                                                {0x44, comm_error::kFraming}};
  for (std::size_t split = 0; split <= marked.size(); ++split) {
    SCOPED_TRACE(split);
    hart::MarkDecoder decoder(comm_error::kFraming);
    std::vector<hart::LineChar> chars;
    decoder.decode(hart::ByteSpan(marked).first(split), chars);
    decoder.decode(hart::ByteSpan(marked).subspan(split), chars);
    EXPECT_EQ(chars, expected);
  }
}

}  // namespace
