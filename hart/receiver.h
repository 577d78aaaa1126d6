#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "hart/bytes.h"
#include "hart/frame.h"
#include "hart/line_chars.h"
#include "hart/result.h"

namespace hart {

// A frame heard on a serial line, or one that broke off.
struct Reception {
  // The frame; or why it is none: a character error (ParityError, FramingError, Overrun), a
  // wrong check byte (BadCheckByte), a frame cut short by silence (ShortFrame). The message
  // shows the bytes heard.
  Result<Frame> frame = Error{ErrorCode::ShortFrame, "nothing heard"};
  FrameType type = FrameType::Request;
  // The flags a slave reports for this frame in a communication-error reply: the character
  // errors, and longitudinal parity for a wrong check byte. 0 for a good frame.
  std::uint8_t commErrors = 0;
  // The address, when the delimiter and address came without character errors (a slave can tell
  // whether the frame was meant for it), and the command byte when it was heard.
  std::optional<Address> address;
  std::optional<std::uint8_t> command;
  std::size_t preambles = 0;
  Bytes bytes;  // from the delimiter to the last byte heard
};

// Assembles frames from a serial line one character at a time: skips noise until at least two
// preambles (FF) and a valid delimiter, all without character errors, then takes the address,
// command, byte count, as many data bytes as the count says and the check byte. A character
// error inside a frame does not end it: the frame is heard to its end and reported with the
// error. The receiver knows no time; its owner reports silence longer than a gap between
// characters may last (silence()), which cuts a frame short and breaks a run of preambles.
class FrameReceiver {
 public:
  // Takes one character; gives a reception when it ended a frame.
  std::optional<Reception> push(LineChar c);
  std::optional<Reception> push(std::uint8_t byte) { return push(LineChar{byte, 0}); }
  // The line fell silent: a frame being received is cut short.
  std::optional<Reception> silence();

  // A frame has started (delimiter heard) and not ended.
  bool receiving() const { return state_ == State::Frame; }
  // Characters heard since the last frame ended or silence fell: preambles or noise.
  bool hearing() const { return state_ == State::Hunting && heardSince_; }

 private:
  enum class State { Hunting, Frame };
  Reception finish();
  void startFrame(std::uint8_t delimiter);

  State state_ = State::Hunting;
  bool heardSince_ = false;
  std::size_t preambles_ = 0;
  Bytes bytes_;
  std::size_t addressSize_ = 0;
  std::size_t expected_ = 0;  // the frame's length once its byte count is known, else 0
  std::uint8_t errors_ = 0;
  std::size_t firstError_ = 0;  // index of the first character with an error
  bool addressClean_ = true;
};

}  // namespace hart
