#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "hart/bytes.h"
#include "hart/result.h"

namespace hart {

// The encodings of a data field. Unsigned covers every integer-like kind (integers,
// enumerations, bit enumerations, indices and constants): unsigned big-endian in its size.
enum class DataKind { Unsigned, Float, Ascii, PackedAscii, Date };

struct Date {
  int day = 1;
  int month = 1;
  int year = 1900;
  bool operator==(const Date&) const = default;
};

// A field's value as the wire carries it.
using WireValue = std::variant<std::uint32_t, float, std::string, Date>;

// The type of one field: its encoding and its size as the variable's type gives it (bytes, or
// characters for the two text kinds; FLOAT and DATE have fixed widths).
struct FieldType {
  DataKind kind = DataKind::Unsigned;
  std::size_t size = 1;
  bool operator==(const FieldType&) const = default;
};

// Bytes the field takes on the wire.
std::size_t fieldWidth(const FieldType& type);

// One generic routine per kind: the value as exactly fieldWidth(type) bytes, or why it cannot
// be. Unsigned values must fit the width, texts the size and character set, dates their calendar
// ranges (year 1900-2155).
Result<Bytes> encodeField(const FieldType& type, const WireValue& value);
// The value of a field from exactly fieldWidth(type) bytes (checked: a shorter span is
// DataTooShort). Never fails otherwise: any bytes decode to some value.
Result<WireValue> decodeField(const FieldType& type, ByteSpan bytes);

// "DD/MM/YYYY".
std::string formatDate(const Date& date);

}  // namespace hart
