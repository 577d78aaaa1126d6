#pragma once

// What the benchmarks share: the default device behind the reference host, the names of its
// items, and a clock that counts only the measuring thread's own time.

#include <memory>
#include <string>
#include <vector>

#include "host/data_model.h"
#include "host/item_kind.h"
#include "refhost/session.h"

namespace bench {

// A reference host around `driver`, prepared and holding the embedded default device's values,
// with an empty error sink.
std::unique_ptr<refhost::Session> defaultDevice(host::Ref<host::IDDDataModel> driver);
// The same around a new instance of the driver linked into the benchmarks.
std::unique_ptr<refhost::Session> defaultDevice();

// Registered items of one kind, in registration order.
std::vector<std::string> namesOf(const refhost::Session& session, host::ItemKind kind);

// CPU seconds of the calling thread: other processes on a busy machine do not count.
double threadSeconds();

}  // namespace bench
