#include "hart/data.h"

#include <cstdio>

#include "hart/numbers.h"
#include "hart/packed_ascii.h"

namespace hart {
namespace {

Error notEncodable(std::string message) {
  return Error{ErrorCode::ValueNotEncodable, std::move(message)};
}

template <class T>
const T* as(const WireValue& value) {
  return std::get_if<T>(&value);
}

Result<Bytes> encodeUnsigned(const FieldType& type, const WireValue& value) {
  const auto* number = as<std::uint32_t>(value);
  if (!number) return notEncodable("an integer field needs an integer value");
  const std::size_t width = fieldWidth(type);
  if (*number > maxUnsigned(width))
    return notEncodable(std::to_string(*number) + " does not fit " + std::to_string(width) +
                        (width == 1 ? " byte" : " bytes"));
  Bytes out;
  appendUnsigned(out, *number, width);
  return out;
}

Result<Bytes> encodeFloat(const WireValue& value) {
  const auto* number = as<float>(value);
  if (!number) return notEncodable("a FLOAT field needs a number");
  Bytes out;
  appendFloat(out, *number);
  return out;
}

Result<Bytes> encodeAscii(const FieldType& type, const WireValue& value) {
  const auto* text = as<std::string>(value);
  if (!text) return notEncodable("a text field needs a text");
  if (text->size() > type.size)
    return notEncodable("\"" + *text + "\" is longer than " + std::to_string(type.size) +
                        " characters");
  for (unsigned char c : *text)
    if (c < 0x20 || c > 0x7E)
      return notEncodable("\"" + *text + "\" holds a character that is not printable ASCII");
  Bytes out(text->begin(), text->end());
  out.resize(type.size, ' ');
  return out;
}

Result<Bytes> encodePacked(const FieldType& type, const WireValue& value) {
  const auto* text = as<std::string>(value);
  if (!text) return notEncodable("a text field needs a text");
  return packAscii(*text, type.size);
}

Result<Bytes> encodeDate(const WireValue& value) {
  const auto* date = as<Date>(value);
  if (!date) return notEncodable("a DATE field needs a date");
  if (date->day < 1 || date->day > 31 || date->month < 1 || date->month > 12 || date->year < 1900 ||
      date->year > 1900 + 255)
    return notEncodable(formatDate(*date) + " is not a date the wire can carry (1900-2155)");
  return Bytes{static_cast<std::uint8_t>(date->day), static_cast<std::uint8_t>(date->month),
               static_cast<std::uint8_t>(date->year - 1900)};
}

std::string latin1Text(ByteSpan bytes) {
  std::string out;
  for (std::uint8_t b : bytes) {
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      out += static_cast<char>(0xC0 | b >> 6);
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\0')) out.pop_back();
  return out;
}

bool supported(const FieldType& type) {
  if (type.kind == DataKind::Unsigned) return type.size >= 1 && type.size <= 4;
  if (type.kind == DataKind::Ascii || type.kind == DataKind::PackedAscii)
    return type.size >= 1 && type.size <= 252;
  return true;
}

Error unsupported(const FieldType& type) {
  return Error{ErrorCode::UnknownKind,
               "no wire encoding for a field of size " + std::to_string(type.size)};
}

}  // namespace

std::size_t fieldWidth(const FieldType& type) {
  switch (type.kind) {
    case DataKind::Unsigned:
      return type.size;
    case DataKind::Float:
      return 4;
    case DataKind::Ascii:
      return type.size;
    case DataKind::PackedAscii:
      return packedWidth(type.size);
    case DataKind::Date:
      return 3;
  }
  return 0;
}

Result<Bytes> encodeField(const FieldType& type, const WireValue& value) {
  if (!supported(type)) return unsupported(type);
  switch (type.kind) {
    case DataKind::Unsigned:
      return encodeUnsigned(type, value);
    case DataKind::Float:
      return encodeFloat(value);
    case DataKind::Ascii:
      return encodeAscii(type, value);
    case DataKind::PackedAscii:
      return encodePacked(type, value);
    case DataKind::Date:
      return encodeDate(value);
  }
  return notEncodable("unknown field kind");
}

Result<WireValue> decodeField(const FieldType& type, ByteSpan bytes) {
  if (!supported(type)) return unsupported(type);
  const std::size_t width = fieldWidth(type);
  if (bytes.size() < width)
    return Error{ErrorCode::DataTooShort, "a field of " + std::to_string(width) +
                                              " bytes has only " + std::to_string(bytes.size())};
  bytes = bytes.first(width);
  switch (type.kind) {
    case DataKind::Unsigned:
      return WireValue{readUnsigned(bytes)};
    case DataKind::Float:
      return WireValue{readFloat(bytes)};
    case DataKind::Ascii:
      return WireValue{latin1Text(bytes)};
    case DataKind::PackedAscii:
      return WireValue{unpackAscii(bytes, type.size)};
    case DataKind::Date:
      return WireValue{Date{bytes[0], bytes[1], 1900 + bytes[2]}};
  }
  return Error{ErrorCode::UnknownKind, "unknown field kind"};
}

std::string formatDate(const Date& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.day, date.month, date.year);
  return text;
}

}  // namespace hart
