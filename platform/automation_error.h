#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/export.h"

namespace platform {

// Well-known error numbers raised by the runtime and the host.
namespace error {
inline constexpr std::int32_t kObjectVariableNotSet = static_cast<std::int32_t>(0x800A005B);
inline constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057);
inline constexpr std::int32_t kInvalidProcedureCall = static_cast<std::int32_t>(0x800A0005);
inline constexpr std::int32_t kTypeMismatch = static_cast<std::int32_t>(0x800A000D);
inline constexpr std::int32_t kDuplicateKey = static_cast<std::int32_t>(0x800A01C9);
inline constexpr std::int32_t kClassNotRegistered = static_cast<std::int32_t>(0x80040154);
inline constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002);
inline constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005);
inline constexpr std::int32_t kAccessDenied = static_cast<std::int32_t>(0x80070005);
}  // namespace error

// The failure of any host or driver call: an error number, a description and the source that
// raised it. Thrown across module boundaries; its type information lives in the runtime library.
class TARN_API AutomationError : public std::runtime_error {
 public:
  AutomationError(std::int32_t number, std::string description, std::string source = {});
  ~AutomationError() override;

  std::int32_t number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }
  const std::string& source() const noexcept { return source_; }

  // "Object variable not set": a call made through an empty reference.
  static AutomationError objectNotSet();

 private:
  std::int32_t number_;
  std::string description_;
  std::string source_;
};

[[noreturn]] TARN_API void throwObjectNotSet();

}  // namespace platform
