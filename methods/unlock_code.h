#pragma once

#include <cstdint>

namespace methods {

// The code that opens the device's configuration (0 locks it) when no setting overrides it.
inline constexpr std::int32_t kDefaultUnlockCode = 2457;

// Environment variable that holds the device's unlock code, so that the code is a setting of the
// installation rather than only a constant of the build.
inline constexpr const char* kUnlockCodeSetting = "TARN_DEVICE_UNLOCK_CODE";

// The unlock code: the setting when present, read afresh on every call, else the default. A
// setting that is not a whole number from 0 to 65535 (the lock-state variable holds two bytes)
// raises an AutomationError instead of opening or locking the device with a wrong code.
std::int32_t unlockCode();

}  // namespace methods
