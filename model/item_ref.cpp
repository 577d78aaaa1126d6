#include "model/item_ref.h"

#include <string>

namespace model {

Ref<host::IItemRef> makeRef(std::string_view name, host::ItemKind kind) {
  Ref<host::IItemRef> ref = host::create<host::IItemRef>();
  ref->Init(name, host::code(kind));
  return ref;
}

Variant readValue(const Ref<host::IKernel>& kernel, std::string_view variable) {
  return kernel->FindVariable(makeRef(variable, host::ItemKind::Variable))->Value();
}

}  // namespace model
