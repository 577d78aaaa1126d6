#pragma once

#include "app/values.h"

namespace ddhost {

// The embedded default device configuration that dump, menu and trace use without --values.
ValueSet defaultValues();

}  // namespace ddhost
