/*
 * Keeps one optional error record per thread and fills it from explicit values or from the
 * exception being handled; taking the record returns and clears it in one step.
 */
#include "platform/error_info.h"

#include <exception>
#include <new>
#include <utility>

#include "platform/automation_error.h"

namespace platform {
namespace {

// thread_local gives each thread its own record, so failures on different threads never overwrite
// one another.
thread_local std::optional<ErrorInfo> current;

}  // namespace

void setErrorInfo(ErrorInfo info) noexcept {
  current = std::move(info);
}

void setErrorInfoFromCurrentException(const char* source) noexcept {
  try {
    try {
      // Rethrowing sorts the active exception by type through the catch clauses below.
      throw;
    } catch (const AutomationError& e) {
      setErrorInfo({e.description(), e.source().empty() ? source : e.source()});
    } catch (const std::bad_alloc&) {
      setErrorInfo({"Out of memory", source});
    } catch (const std::exception& e) {
      setErrorInfo({e.what(), source});
    } catch (...) {
      setErrorInfo({"Unknown failure", source});
    }
  } catch (...) {
    // No memory left even for the description: the result code alone has to do.
    clearErrorInfo();
  }
}

void clearErrorInfo() noexcept {
  current.reset();
}

std::optional<ErrorInfo> takeErrorInfo() noexcept {
  return std::exchange(current, std::nullopt);
}

}  // namespace platform
