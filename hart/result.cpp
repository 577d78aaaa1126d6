#include "hart/result.h"

namespace hart {

const char* errorCodeName(ErrorCode code) noexcept {
  switch (code) {
    case ErrorCode::ShortFrame:
      return "short frame";
    case ErrorCode::BadCheckByte:
      return "bad check byte";
    case ErrorCode::ByteCountMismatch:
      return "byte count disagrees";
    case ErrorCode::WrongDelimiter:
      return "wrong delimiter";
    case ErrorCode::ExpansionBytes:
      return "expansion bytes";
    case ErrorCode::AddressNotOurs:
      return "address not ours";
    case ErrorCode::CommandMismatch:
      return "command mismatch";
    case ErrorCode::NotAReply:
      return "not a reply";
    case ErrorCode::NoStatusBytes:
      return "no status bytes";
    case ErrorCode::ParityError:
      return "parity error";
    case ErrorCode::FramingError:
      return "framing error";
    case ErrorCode::Overrun:
      return "overrun";
    case ErrorCode::DataTooShort:
      return "data too short";
    case ErrorCode::IndexMismatch:
      return "reply index mismatch";
    case ErrorCode::ConstantMismatch:
      return "constant mismatch";
    case ErrorCode::ValueNotEncodable:
      return "value not encodable";
    case ErrorCode::UnboundItem:
      return "unbound item";
    case ErrorCode::UnknownKind:
      return "unknown kind";
    case ErrorCode::ShortMessage:
      return "short message";
    case ErrorCode::BadVersion:
      return "bad version";
    case ErrorCode::BadMessageType:
      return "bad message type";
    case ErrorCode::BadMessageId:
      return "bad message id";
    case ErrorCode::BadByteCount:
      return "bad byte count";
    case ErrorCode::BadBody:
      return "bad body";
    case ErrorCode::SessionRefused:
      return "session refused";
    case ErrorCode::NoReply:
      return "no reply";
    case ErrorCode::ConnectionLost:
      return "connection lost";
    case ErrorCode::Unavailable:
      return "unavailable";
  }
  return "error";
}

}  // namespace hart
