#pragma once

#include <string>
#include <utility>
#include <variant>

namespace hart {

// What went wrong with bytes from a wire (or with values that cannot become bytes). Every
// decoder names one of these with a message for people; callers branch on the code.
enum class ErrorCode {
  // frames
  ShortFrame,         // the bytes end before the frame does
  BadCheckByte,       // the check byte is not the XOR of the frame
  ByteCountMismatch,  // the byte count disagrees with the bytes that follow it
  WrongDelimiter,     // not a delimiter of a frame type we know
  ExpansionBytes,     // the delimiter announces expansion bytes
  AddressNotOurs,     // a reply from another device, or to another master
  CommandMismatch,    // a reply to another command
  NotAReply,          // a request or burst frame where a reply was expected
  NoStatusBytes,      // a reply without its response code and device status bytes
  // characters of a serial line
  ParityError,   // a character arrived with a parity error
  FramingError,  // a character arrived without its stop bit (or as a break)
  Overrun,       // characters were lost before they could be read
  // data fields
  DataTooShort,       // fewer data bytes than the transaction describes
  IndexMismatch,      // the reply carries another array element than the request asked for
  ConstantMismatch,   // a constant field that holds another value
  ValueNotEncodable,  // a value that does not fit its field (range, mask, characters, type)
  UnboundItem,        // a field without a variable (an index that selects no element)
  UnknownKind,        // a variable type the wire has no encoding for
  // HART-IP
  ShortMessage,    // fewer bytes than the header or its byte count
  BadVersion,      // a protocol version we do not speak
  BadMessageType,  // a message type we do not know
  BadMessageId,    // a message id we do not know
  BadByteCount,    // a byte count smaller than the header or larger than the bytes
  BadBody,         // a body of the wrong size for its message
  SessionRefused,  // the server refused the session
  // transports
  NoReply,         // nothing came back in time
  ConnectionLost,  // the connection closed or failed
  Unavailable,     // the peer could not be reached
};

const char* errorCodeName(ErrorCode code) noexcept;

struct Error {
  ErrorCode code;
  std::string message;
};

// A value or the error that prevented it.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}      // NOLINT: implicit by design
  Result(Error error) : state_(std::move(error)) {}  // NOLINT
  Result(ErrorCode code, std::string message) : state_(Error{code, std::move(message)}) {}

  bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// Success without a value.
struct Done {};

}  // namespace hart
