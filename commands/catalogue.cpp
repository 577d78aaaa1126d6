#include "commands/catalogue.h"

namespace commands {

std::span<const std::string_view> names() { return {}; }

bool computeAttributes(const driver::Host&, std::string_view, const host::Ref<host::ICommand>&) {
  return false;
}

}  // namespace commands
