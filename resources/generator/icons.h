#pragma once

#include "platform/resources.h"

namespace resources {

// The maker's mark: a white V on a dark blue tile (32 x 32).
platform::IconImage drawManufacturerIcon();
// The device: a drop of water with suspended particles, a light beam entering from the left and
// the light they scatter towards a detector (48 x 48).
platform::IconImage drawDeviceIcon();

}  // namespace resources
