#include "variables/catalogue.h"

namespace variables {

bool computeAttributes(const model::Context& context, std::string_view name,
                       const host::Ref<host::IVariable>& obj) {
  const VariableSpec* spec = model::findByName(kVariables, kNameIndex, name);
  if (!spec) return false;
  computeVariable(*spec, context, obj);
  return true;
}

bool computeValidity(const model::Context& context, std::string_view name,
                     const host::Ref<host::IVariable>& obj) {
  const VariableSpec* spec = model::findByName(kVariables, kNameIndex, name);
  if (!spec) return false;
  applyValidity(*spec, context, obj);
  return true;
}

}  // namespace variables
