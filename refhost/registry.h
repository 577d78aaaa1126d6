#pragma once

namespace refhost {

// Registers the creatable reference-host classes under the class identifiers of host/classes.h
// in the process class registry, so that host::create<I>() makes reference-host objects.
// Idempotent; the Session constructor calls it.
void registerClasses();

}  // namespace refhost
