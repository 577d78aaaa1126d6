#pragma once

#include <cstdint>

namespace platform {

// The code that opens the device's configuration (0 locks it) when no setting overrides it.
inline constexpr std::int32_t kDefaultUnlockCode = 2457;

// Environment variable that holds the device's unlock code, so that the code is a setting of the
// installation rather than only a constant of the build.
inline constexpr const char* kUnlockCodeSetting = "TARN_DEVICE_UNLOCK_CODE";

// The variable through which the code opens the device; it holds the code while the device is
// open, so hosts never show a value of it but 0.
inline constexpr const char* kUnlockCodeVariable = "manu_alarm_enable_code";

// The device's unlock code, one reading for everyone who needs it: the driver's access and reset
// methods compare and write it, the host side gives it to the simulated transmitter, unlocks a
// locked device for a download with it and hides it in what it shows. The setting when present,
// read afresh on every call, else the default. A setting that is not a whole number from 0 to
// 65535 (the lock variable holds two bytes) raises an AutomationError (invalid argument) instead
// of opening or locking the device with a wrong code.
std::int32_t deviceUnlockCode();

}  // namespace platform
