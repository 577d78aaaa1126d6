#pragma once

#include <cstdint>

namespace ddhost {

// The device's unlock code for the simulated transmitter: the TARN_DEVICE_UNLOCK_CODE setting
// that the method bodies compare with (a whole number 0-65535), 2457 without it. A malformed
// setting raises UsageError.
std::int32_t deviceUnlockCode();

}  // namespace ddhost
