#include "platform/unlock_code.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/automation_error.h"

namespace platform {

std::int32_t deviceUnlockCode() {
  const char* setting = std::getenv(kUnlockCodeSetting);
  if (!setting) return kDefaultUnlockCode;
  const std::string_view text(setting);
  std::int32_t code = -1;
  const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), code);
  if (failed != std::errc() || end != text.data() + text.size() || text.empty() || code < 0 ||
      code > 0xFFFF)
    throw AutomationError(
        error::kInvalidArgument,
        std::string(kUnlockCodeSetting) + " must be a whole number from 0 to 65535",
        "deviceUnlockCode");
  return code;
}

}  // namespace platform
