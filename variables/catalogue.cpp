#include "variables/catalogue.h"

namespace variables {

std::span<const std::string_view> names() { return {}; }

bool computeAttributes(const driver::Host&, std::string_view, const host::Ref<host::IVariable>&) {
  return false;
}

bool computeValidity(const driver::Host&, std::string_view, const host::Ref<host::IVariable>&) {
  return false;
}

}  // namespace variables
