#pragma once

#include "platform/unknown.h"
#include "platform/variant.h"

// The host component library as the driver sees it: one abstract interface per object kind.
// Setters store, getters return the last value stored (or the host's default).
namespace host {

using platform::Guid;
using platform::Ref;
using platform::Unknown;
using platform::Variant;
using platform::VariantBool;

#define HOST_INTERFACE(Name) class I##Name;
#include "host/classes.def"

}  // namespace host
