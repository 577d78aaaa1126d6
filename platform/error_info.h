#pragma once

#include <optional>
#include <string>

#include "platform/export.h"

namespace platform {

// What went wrong in the last failed call on this thread, for calls that can only return a
// result code (the module exports): the failing call records a description before it returns
// its failure, and the caller takes it after seeing the failed result. The record lives in the
// runtime library, so a module and its host share it; one record per thread.
struct ErrorInfo {
  std::string description;
  std::string source;  // who raised it, when known
};

TARN_API void setErrorInfo(ErrorInfo info) noexcept;
// Records the exception being handled: an AutomationError's description and source, any other
// exception's text with `source`. Call it from a catch block only.
TARN_API void setErrorInfoFromCurrentException(const char* source) noexcept;
TARN_API void clearErrorInfo() noexcept;
// The record, which is then cleared; nullopt when none was made since the last clear.
TARN_API std::optional<ErrorInfo> takeErrorInfo() noexcept;

}  // namespace platform
