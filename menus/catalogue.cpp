#include "menus/catalogue.h"

namespace menus {

std::span<const std::string_view> names() { return {}; }

bool computeAttributes(const driver::Host&, std::string_view, const host::Ref<host::IMenu>&) {
  return false;
}

}  // namespace menus
