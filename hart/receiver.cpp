#include "hart/receiver.h"

#include <string>

#include "hart/frame.h"
#include "hart/status.h"
#include "hart/timing.h"

namespace hart {
namespace {

constexpr std::size_t kMaxPreambleCount = 255;

struct CharacterError {
  std::uint8_t flag;
  ErrorCode code;
  const char* text;
};

// The first of these a frame's characters carry names its error.
constexpr CharacterError kCharacterErrors[] = {
    {comm_error::kVerticalParity, ErrorCode::ParityError, "a parity error"},
    {comm_error::kFraming, ErrorCode::FramingError, "a framing error"},
    {comm_error::kOverrun, ErrorCode::Overrun, "characters lost (overrun)"},
};

}  // namespace

std::optional<Reception> FrameReceiver::push(LineChar c) {
  if (state_ == State::Hunting) {
    heardSince_ = true;
    if (c.errors == 0 && c.byte == kPreamble) {
      if (preambles_ < kMaxPreambleCount) ++preambles_;
    } else if (c.errors == 0 && preambles_ >= timing::kMinPreambles && delimiterType(c.byte)) {
      startFrame(c.byte);
    } else {
      preambles_ = 0;  // noise
    }
    return std::nullopt;
  }
  bytes_.push_back(c.byte);
  if (c.errors != 0) {
    if (errors_ == 0) firstError_ = bytes_.size() - 1;
    errors_ |= c.errors;
    if (bytes_.size() <= 1 + addressSize_) addressClean_ = false;
  }
  const std::size_t header = 1 + addressSize_ + 2;  // delimiter, address, command, byte count
  if (bytes_.size() == header) expected_ = header + bytes_.back() + 1;
  if (expected_ != 0 && bytes_.size() == expected_) return finish();
  return std::nullopt;
}

std::optional<Reception> FrameReceiver::silence() {
  if (state_ == State::Frame) return finish();
  preambles_ = 0;
  heardSince_ = false;
  return std::nullopt;
}

void FrameReceiver::startFrame(std::uint8_t delimiter) {
  state_ = State::Frame;
  bytes_.assign(1, delimiter);
  addressSize_ = hasLongAddress(delimiter) ? 5 : 1;
  expected_ = 0;
  errors_ = 0;
  firstError_ = 0;
  addressClean_ = true;
}

Reception FrameReceiver::finish() {
  Reception r;
  r.preambles = preambles_;
  r.bytes = std::move(bytes_);
  r.type = delimiterType(r.bytes.front()).value_or(FrameType::Request);
  const ByteSpan heard(r.bytes);
  if (addressClean_ && heard.size() >= 1 + addressSize_)
    r.address = decodeAddress(heard.subspan(1, addressSize_), addressSize_ == 5);
  if (heard.size() >= 2 + addressSize_) r.command = heard[1 + addressSize_];

  const std::string seen = ": " + toHex(heard);
  if (expected_ == 0 || heard.size() != expected_) {
    r.frame =
        Error{ErrorCode::ShortFrame,
              "the frame broke off after " + std::to_string(heard.size()) +
                  (expected_ != 0 ? " of its " + std::to_string(expected_) : "") + " bytes" + seen};
  } else {
    const std::uint8_t expectedCheck = checkByte(heard.first(heard.size() - 1));
    const bool badCheck = heard.back() != expectedCheck;
    if (errors_ != 0) {
      r.commErrors =
          static_cast<std::uint8_t>(errors_ | (badCheck ? comm_error::kLongitudinalParity : 0));
      for (const CharacterError& e : kCharacterErrors)
        if (errors_ & e.flag) {
          r.frame = Error{e.code, std::string(e.text) + " in byte " +
                                      std::to_string(firstError_ + 1) + " of the frame" + seen};
          break;
        }
    } else if (badCheck) {
      r.commErrors = comm_error::kLongitudinalParity;
      r.frame = Error{ErrorCode::BadCheckByte, "check byte " + toHex(heard.last(1)) +
                                                   ", the frame's XOR is " +
                                                   toHex(ByteSpan(&expectedCheck, 1)) + seen};
    } else {
      r.frame = decodeFrame(heard);
    }
  }
  state_ = State::Hunting;
  heardSince_ = false;
  preambles_ = 0;
  bytes_.clear();
  expected_ = 0;
  return r;
}

}  // namespace hart
