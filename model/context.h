#pragma once

#include "host/classes.h"

namespace model {

// What every item procedure works with: the host's kernel, to look items up and read current
// values, and its component model, for the error sink and method runs.
struct Context {
  const host::Ref<host::IKernel>& kernel;
  const host::Ref<host::IComponentModel>& componentModel;
};

}  // namespace model
