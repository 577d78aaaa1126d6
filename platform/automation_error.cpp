#include "platform/automation_error.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

std::string formatWhat(std::int32_t number, const std::string& description,
                       const std::string& source) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<std::uint32_t>(number));
  std::string what = description + " (" + code + ")";
  if (!source.empty()) what = source + ": " + what;
  return what;
}

}  // namespace

AutomationError::AutomationError(std::int32_t number, std::string description, std::string source)
    : std::runtime_error(formatWhat(number, description, source)),
      number_(number),
      description_(std::move(description)),
      source_(std::move(source)) {}

AutomationError::~AutomationError() = default;

AutomationError AutomationError::objectNotSet() {
  return AutomationError(error::kObjectVariableNotSet, "Object variable not set");
}

void throwObjectNotSet() {
  throw AutomationError::objectNotSet();
}

}  // namespace platform
