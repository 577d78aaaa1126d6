#pragma once

#include <span>
#include <string_view>

#include "host/classes.h"

namespace model {

// What every item procedure works with: the host's kernel, to look items up and read current
// values, and its component model, for the error sink and method runs.
struct Context {
  const host::Ref<host::IKernel>& kernel;
  const host::Ref<host::IComponentModel>& componentModel;
};

// The first catalogue entry whose name equals `name` exactly (case-sensitive, no trimming), in
// catalogue order; nullptr when none does.
template <class Entry>
const Entry* findByName(std::span<const Entry> catalogue, std::string_view name) {
  for (const Entry& entry : catalogue)
    if (entry.name == name) return &entry;
  return nullptr;
}

}  // namespace model
