#include "app/errors.h"

#include <cstdio>

#include "platform/automation_error.h"

namespace ddhost {

std::string failureText(const std::exception& failure, bool verbose) {
  const auto* automation = dynamic_cast<const platform::AutomationError*>(&failure);
  if (!automation) return failure.what();
  std::string text = automation->description();
  if (verbose) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<std::uint32_t>(automation->number()));
    text += std::string(" [") + code;
    if (!automation->source().empty()) text += ", " + automation->source();
    text += "]";
  }
  return text;
}

}  // namespace ddhost
