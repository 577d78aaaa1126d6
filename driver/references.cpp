// The names the variable entries give to methods (post-edit actions), arrays (INDEX variables)
// and other variables (copied descriptions) are known only once every catalogue is complete; they
// are checked here, where all are: a name that no item of its kind has fails the build, naming
// it. Every other reference is checked where it is written.

#include <string_view>

#include "methods/catalogue.h"
#include "relations/arrays.h"
#include "variables/catalogue.h"

namespace driver {
namespace {

using host::ItemKind;

consteval model::NameText firstUnknownNameInVariables() {
  for (const variables::VariableSpec& spec : variables::kVariables) {
    for (std::string_view method : {spec.postEdit, spec.postEditAlternative})
      if (!method.empty() && !model::isRegistered<ItemKind::Method>(method)) return method;
    if (!spec.indexedArray.empty() && !model::isRegistered<ItemKind::Array>(spec.indexedArray))
      return spec.indexedArray;
    if (!spec.descriptionsFrom.empty() &&
        !model::isRegistered<ItemKind::Variable>(spec.descriptionsFrom))
      return spec.descriptionsFrom;
  }
  return {};
}
static_assert(model::Unregistered<firstUnknownNameInVariables()>::none);

}  // namespace
}  // namespace driver
