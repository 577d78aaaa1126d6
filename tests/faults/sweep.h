#pragma once

// Faults at every host call: each data-model operation on each item runs once to count its host
// calls and lookups, then once per fault, the n-th call failing or the n-th lookup answering
// Nothing, on a prepared reference host. After each faulted run:
//   - the failure that reached the caller is the injected error itself (a failed call), or the
//     "object variable not set" of a call through the Nothing (a lookup), or none;
//   - what the earlier calls set is still there: the host's state when the fault happened is the
//     state after the operation returned;
//   - no reference-host object made during the run is alive once the host lets go of what the
//     driver gave it.

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/item_kind.h"
#include "refhost/session.h"

namespace faults_test {

using Json = nlohmann::ordered_json;

// One data-model operation on one named item of a session.
struct Operation {
  const char* name;
  host::ItemKind kind;
  std::function<void(refhost::Session&, const std::string&)> run;
  // What the operation leaves in the host, for comparing the state at the fault with the state
  // after it.
  std::function<Json(refhost::Session&, const std::string&)> state;
  // Puts the host back as it was before the operation and lets go of what the operation gave
  // it (the item's computed attributes, method runs, reported messages).
  std::function<void(refhost::Session&, const std::string&)> reset;
};

struct Figures {
  std::size_t runs = 0;   // operations run on items
  std::size_t calls = 0;  // host calls they make, fault-free
  std::size_t lookups = 0;
  std::size_t failedCalls = 0;  // faults injected: failed calls
  std::size_t nothings = 0;     // faults injected: lookups answering Nothing
};

// Which n of 1..count to fault: all of them up to `full`, else the first and last `full / 2` and
// an even spread of `full / 2` in between.
std::vector<std::size_t> chosen(std::size_t count, std::size_t full);

// Runs every fault of `op` on item `name` of `session`; failures are reported through gtest.
void sweep(refhost::Session& session, const Operation& op, const std::string& name,
           std::size_t full, Figures& figures);

}  // namespace faults_test
