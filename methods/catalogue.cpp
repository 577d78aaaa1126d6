#include "methods/catalogue.h"

namespace methods {

std::span<const std::string_view> names() { return {}; }

bool computeAttributes(const driver::Host&, std::string_view, const host::Ref<host::IMethod>&) {
  return false;
}

bool computeValidity(const driver::Host&, std::string_view, const host::Ref<host::IMethod>&) {
  return false;
}

void executeBody(const driver::Host&, const std::string&, const host::Ref<host::IMethod>&,
                 platform::VariantBool&) {}

}  // namespace methods
