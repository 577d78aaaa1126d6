#pragma once

#include "hart/frame.h"
#include "hart/result.h"
#include "hostcomm/host_variables.h"

namespace hostcomm {

// The long address of the device whose identity the host holds (manufacturer_id, device_type,
// device_id, as the reply to command 0 brings them); an error naming the first that is missing.
hart::Result<hart::Address> uniqueAddress(HostVariables& host, bool primaryMaster = true);

}  // namespace hostcomm
