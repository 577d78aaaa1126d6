#include "tools/unlock_code.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/errors.h"

namespace ddhost {

namespace {
constexpr const char* kUnlockCodeSetting = "TARN_DEVICE_UNLOCK_CODE";
constexpr std::int32_t kDefaultUnlockCode = 2457;
}  // namespace

std::int32_t deviceUnlockCode() {
  const char* setting = std::getenv(kUnlockCodeSetting);
  if (!setting) return kDefaultUnlockCode;
  const std::string_view text(setting);
  std::int32_t code = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
  if (error != std::errc() || end != text.data() + text.size() || code < 0 || code > 0xFFFF)
    throw UsageError(std::string(kUnlockCodeSetting) + " must be a whole number from 0 to 65535");
  return code;
}

}  // namespace ddhost
