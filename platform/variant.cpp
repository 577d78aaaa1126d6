#include "platform/variant.h"

#include <cstdio>
#include <limits>

namespace platform {
namespace {

[[noreturn]] void mismatch(const char* wanted, VarType got) {
  throw AutomationError(error::kTypeMismatch, std::string("Type mismatch: expected ") + wanted +
                                                  ", got " + varTypeName(got));
}

std::string formatNumber(double d, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, d);
  return buf;
}

}  // namespace

const char* varTypeName(VarType type) noexcept {
  switch (type) {
    case VarType::Empty:
      return "empty";
    case VarType::Null:
      return "null";
    case VarType::Bool:
      return "bool";
    case VarType::UI1:
      return "ui1";
    case VarType::I2:
      return "i2";
    case VarType::I4:
      return "i4";
    case VarType::R4:
      return "r4";
    case VarType::R8:
      return "r8";
    case VarType::String:
      return "string";
    case VarType::Object:
      return "object";
    case VarType::I4ByRef:
      return "byref i4";
    case VarType::I4ArrayByRef:
      return "byref i4[]";
  }
  return "?";
}

Variant Variant::null() {
  return Variant(Storage(NullTag{}));
}
Variant Variant::boolean(bool v) {
  return Variant(Storage(v));
}
Variant Variant::ui1(std::uint8_t v) {
  return Variant(Storage(v));
}
Variant Variant::i2(std::int16_t v) {
  return Variant(Storage(v));
}
Variant Variant::i4(std::int32_t v) {
  return Variant(Storage(v));
}
Variant Variant::r4(float v) {
  return Variant(Storage(v));
}
Variant Variant::r8(double v) {
  return Variant(Storage(v));
}
Variant Variant::integer(long long v) {
  if (v >= std::numeric_limits<std::int16_t>::min() &&
      v <= std::numeric_limits<std::int16_t>::max())
    return i2(static_cast<std::int16_t>(v));
  if (v >= std::numeric_limits<std::int32_t>::min() &&
      v <= std::numeric_limits<std::int32_t>::max())
    return i4(static_cast<std::int32_t>(v));
  return r8(static_cast<double>(v));
}
Variant Variant::string(std::string v) {
  return Variant(Storage(std::move(v)));
}
Variant Variant::object(Ref<Unknown> v) {
  return Variant(Storage(std::move(v)));
}
Variant Variant::i4ByRef(std::int32_t& target) {
  return Variant(Storage(&target));
}
Variant Variant::i4ArrayByRef(std::vector<std::int32_t>& target) {
  return Variant(Storage(&target));
}

bool Variant::isNumeric() const noexcept {
  switch (type()) {
    case VarType::Bool:
    case VarType::UI1:
    case VarType::I2:
    case VarType::I4:
    case VarType::R4:
    case VarType::R8:
      return true;
    default:
      return false;
  }
}

bool Variant::asBool() const {
  if (auto* p = std::get_if<bool>(&value_)) return *p;
  mismatch("bool", type());
}
std::uint8_t Variant::asUI1() const {
  if (auto* p = std::get_if<std::uint8_t>(&value_)) return *p;
  mismatch("ui1", type());
}
std::int16_t Variant::asI2() const {
  if (auto* p = std::get_if<std::int16_t>(&value_)) return *p;
  mismatch("i2", type());
}
std::int32_t Variant::asI4() const {
  if (auto* p = std::get_if<std::int32_t>(&value_)) return *p;
  mismatch("i4", type());
}
float Variant::asR4() const {
  if (auto* p = std::get_if<float>(&value_)) return *p;
  mismatch("r4", type());
}
double Variant::asR8() const {
  if (auto* p = std::get_if<double>(&value_)) return *p;
  mismatch("r8", type());
}
const std::string& Variant::asString() const {
  if (auto* p = std::get_if<std::string>(&value_)) return *p;
  mismatch("string", type());
}
const Ref<Unknown>& Variant::asObject() const {
  if (auto* p = std::get_if<Ref<Unknown>>(&value_)) return *p;
  mismatch("object", type());
}
std::int32_t& Variant::asI4ByRef() const {
  if (auto* p = std::get_if<std::int32_t*>(&value_)) return **p;
  mismatch("byref i4", type());
}
std::vector<std::int32_t>& Variant::asI4ArrayByRef() const {
  if (auto* p = std::get_if<std::vector<std::int32_t>*>(&value_)) return **p;
  mismatch("byref i4[]", type());
}

double Variant::toDouble() const {
  switch (type()) {
    case VarType::Empty:
      return 0.0;
    case VarType::Bool:
      return asBool() ? -1.0 : 0.0;
    case VarType::UI1:
      return asUI1();
    case VarType::I2:
      return asI2();
    case VarType::I4:
      return asI4();
    case VarType::R4:
      return asR4();
    case VarType::R8:
      return asR8();
    default:
      mismatch("number", type());
  }
}

bool Variant::operator==(const Variant& other) const {
  if (type() != other.type()) return false;
  if (type() == VarType::Object) return identity(asObject()) == identity(other.asObject());
  return value_ == other.value_;
}

std::string Variant::describe() const {
  switch (type()) {
    case VarType::Empty:
      return "empty";
    case VarType::Null:
      return "null";
    case VarType::Bool:
      return asBool() ? "bool true" : "bool false";
    case VarType::UI1:
      return "ui1 " + std::to_string(asUI1());
    case VarType::I2:
      return "i2 " + std::to_string(asI2());
    case VarType::I4:
      return "i4 " + std::to_string(asI4());
    case VarType::R4:
      return "r4 " + formatNumber(asR4(), 9);
    case VarType::R8:
      return "r8 " + formatNumber(asR8(), 17);
    case VarType::String:
      return "string \"" + asString() + "\"";
    case VarType::Object:
      return asObject() ? "object" : "object Nothing";
    case VarType::I4ByRef:
      return "byref i4 " + std::to_string(asI4ByRef());
    case VarType::I4ArrayByRef: {
      std::string out = "byref i4[] [";
      for (std::int32_t v : asI4ArrayByRef())
        out += (out.back() == '[' ? "" : ", ") + std::to_string(v);
      return out + "]";
    }
  }
  return "?";
}

}  // namespace platform
