#include "hostcomm/codec.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "hart/numbers.h"

namespace hostcomm {
namespace {

using hart::ErrorCode;
using platform::Variant;
using platform::VarType;

hart::Error about(const Item& item, const hart::Error& error) {
  return hart::Error{error.code, item.label() + ": " + error.message};
}

hart::Error notEncodable(std::string message) {
  return hart::Error{ErrorCode::ValueNotEncodable, std::move(message)};
}

std::string shown(const Variant& value) {
  return value.describe();
}

unsigned shiftOf(std::uint32_t mask) {
  return static_cast<unsigned>(std::countr_zero(mask));
}

std::optional<hart::Date> parseDate(const std::string& text) {
  int a = 0, b = 0, c = 0;
  char s1 = 0, s2 = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c%d%n", &a, &s1, &b, &s2, &c, &used) != 5 ||
      static_cast<std::size_t>(used) != text.size())
    return std::nullopt;
  if (s1 == '/' && s2 == '/') return hart::Date{a, b, c};
  if (s1 == '-' && s2 == '-') return hart::Date{c, b, a};
  return std::nullopt;
}

Variant itemValue(const Item& item, HostVariables& host) {
  return item.isConstant ? Variant::i2(static_cast<std::int16_t>(item.constant))
                         : host.value(item.variable);
}

hart::Result<std::uint32_t> unsignedOf(const Item& item, const Variant& value) {
  hart::Result<hart::WireValue> wire = toWire(item.type, value);
  if (!wire) return about(item, wire.error());
  return std::get<std::uint32_t>(*wire);
}

hart::Result<Data> encodeField(const Field& field, HostVariables& host, Data& out) {
  if (field.items.size() == 1 && field.items.front().mask == 0) {
    const Item& item = field.items.front();
    hart::Result<hart::WireValue> wire = toWire(item.type, itemValue(item, host));
    if (!wire) return about(item, wire.error());
    hart::Result<hart::Bytes> bytes = hart::encodeField(item.type, *wire);
    if (!bytes) return about(item, bytes.error());
    out.bytes.insert(out.bytes.end(), bytes->begin(), bytes->end());
    out.items.push_back({item, field.offset, field.width, fromWire(*wire)});
    return out;
  }
  std::uint32_t packed = 0;
  for (const Item& item : field.items) {
    hart::Result<std::uint32_t> value = unsignedOf(item, itemValue(item, host));
    if (!value) return value.error();
    const unsigned shift = shiftOf(item.mask);
    const std::uint32_t largest = item.mask >> shift;
    if (*value > largest)
      return about(item, notEncodable(std::to_string(*value) + " does not fit its bits (0 to " +
                                      std::to_string(largest) + ")"));
    packed |= *value << shift & item.mask;
    out.items.push_back({item, field.offset, field.width, fromWire(hart::WireValue{*value})});
  }
  hart::appendUnsigned(out.bytes, packed, field.width);
  return out;
}

hart::Result<Data> decodeFields(const Layout& layout, std::size_t fields, hart::ByteSpan bytes) {
  Data out;
  out.bytes.assign(bytes.begin(), bytes.end());
  for (std::size_t f = 0; f < fields; ++f) {
    const Field& field = layout.fields[f];
    const hart::ByteSpan raw = bytes.subspan(field.offset, field.width);
    for (const Item& item : field.items) {
      if (item.mask != 0) {
        const std::uint32_t value = (hart::readUnsigned(raw) & item.mask) >> shiftOf(item.mask);
        out.items.push_back({item, field.offset, field.width, fromWire(hart::WireValue{value})});
        continue;
      }
      hart::Result<hart::WireValue> wire = hart::decodeField(item.type, raw);
      if (!wire) return about(item, wire.error());
      if (item.isConstant && std::get<std::uint32_t>(*wire) != item.constant)
        return hart::Error{ErrorCode::ConstantMismatch,
                           "byte " + std::to_string(field.offset) + " holds " +
                               std::to_string(std::get<std::uint32_t>(*wire)) +
                               " where the transaction has the constant " +
                               std::to_string(item.constant)};
      out.items.push_back({item, field.offset, field.width, fromWire(*wire)});
    }
  }
  return out;
}

}  // namespace

hart::Result<hart::WireValue> toWire(const hart::FieldType& type, const Variant& value) {
  if (value.isEmpty() || value.isNull()) return notEncodable("has no value to send");
  switch (type.kind) {
    case hart::DataKind::Unsigned: {
      if (!value.isNumeric() || value.type() == VarType::Bool)
        return notEncodable(shown(value) + " is not a number");
      const double d = value.toDouble();
      if (!(d >= 0) || d != std::floor(d) || d > hart::maxUnsigned(type.size))
        return notEncodable(shown(value) + " is not a whole number from 0 to " +
                            std::to_string(hart::maxUnsigned(type.size)));
      return hart::WireValue{static_cast<std::uint32_t>(d)};
    }
    case hart::DataKind::Float: {
      if (!value.isNumeric() || value.type() == VarType::Bool)
        return notEncodable(shown(value) + " is not a number");
      const double d = value.toDouble();
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
        return notEncodable(shown(value) + " is beyond the range of a FLOAT");
      return hart::WireValue{static_cast<float>(d)};
    }
    case hart::DataKind::Ascii:
    case hart::DataKind::PackedAscii:
      if (value.type() != VarType::String) return notEncodable(shown(value) + " is not a text");
      return hart::WireValue{value.asString()};
    case hart::DataKind::Date: {
      if (value.type() != VarType::String)
        return notEncodable(shown(value) + " is not a date (DD/MM/YYYY or YYYY-MM-DD)");
      std::optional<hart::Date> date = parseDate(value.asString());
      if (!date)
        return notEncodable("\"" + value.asString() +
                            "\" is not a date (DD/MM/YYYY or YYYY-MM-DD)");
      return hart::WireValue{*date};
    }
  }
  return notEncodable("unknown field kind");
}

Variant fromWire(const hart::WireValue& value) {
  if (const auto* number = std::get_if<std::uint32_t>(&value)) {
    if (*number <= 0x7FFF) return Variant::i2(static_cast<std::int16_t>(*number));
    if (*number <= 0x7FFFFFFF) return Variant::i4(static_cast<std::int32_t>(*number));
    return Variant::r8(*number);
  }
  if (const auto* real = std::get_if<float>(&value)) return Variant::r4(*real);
  if (const auto* text = std::get_if<std::string>(&value)) return Variant::string(*text);
  return Variant::string(hart::formatDate(std::get<hart::Date>(value)));
}

hart::Result<Data> encode(const Layout& layout, HostVariables& host) {
  Data out;
  out.bytes.reserve(layout.size);
  for (const Field& field : layout.fields) {
    hart::Result<Data> step = encodeField(field, host, out);
    if (!step) return step.error();
  }
  return out;
}

hart::Result<Data> decode(const Layout& layout, hart::ByteSpan bytes) {
  if (bytes.size() < layout.size) {
    std::string first;
    for (const Field& field : layout.fields)
      if (field.offset + field.width > bytes.size()) {
        first = field.items.front().label();
        break;
      }
    return hart::Error{ErrorCode::DataTooShort,
                       std::to_string(bytes.size()) + " data bytes where the transaction has " +
                           std::to_string(layout.size) + " (" + first + " is missing)"};
  }
  return decodeFields(layout, layout.fields.size(), bytes.first(layout.size));
}

hart::Result<Reply> decodeReply(const TransactionLayout& transaction, hart::ByteSpan bytes,
                                const Data& sent) {
  if (bytes.size() < 2)
    return hart::Error{ErrorCode::NoStatusBytes,
                       "the reply lacks its response code and device status bytes"};
  Reply reply;
  reply.status = {bytes[0], bytes[1]};
  const bool errorReply = bytes.size() == 2 && bytes[0] != 0;
  if (reply.status.commError() || errorReply) {
    reply.statusOnly = true;
    reply.data.bytes.assign(bytes.begin(), bytes.begin() + 2);
    if (!reply.status.commError() && transaction.reply && transaction.reply->fields.size() >= 2) {
      hart::Result<Data> status = decodeFields(*transaction.reply, 2, bytes.first(2));
      if (status) reply.data = std::move(*status);
    }
    return reply;
  }
  if (!transaction.reply) return transaction.reply.error();
  hart::Result<Data> data = decode(*transaction.reply, bytes);
  if (!data) return data.error();
  for (const ItemValue& asked : sent.items) {
    if (!asked.item.index) continue;
    for (const ItemValue& got : data->items)
      if (!got.item.isConstant && got.item.variable == asked.item.variable &&
          !(got.value == asked.value))
        return hart::Error{ErrorCode::IndexMismatch,
                           "the reply carries " + asked.item.variable + " " + got.value.describe() +
                               ", the request asked for " + asked.value.describe()};
  }
  reply.data = std::move(*data);
  return reply;
}

void store(const Data& data, HostVariables& host) {
  for (const ItemValue& entry : data.items)
    if (!entry.item.isConstant && !entry.item.info) host.store(entry.item.variable, entry.value);
}

}  // namespace hostcomm
