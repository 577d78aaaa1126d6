#include "variables/validity.h"

namespace variables {

void applyValidityCondition(const driver::Host&, std::string_view,
                            const host::Ref<host::IVariable>&) {}

}  // namespace variables
