#include "methods/catalogue.h"

#include "methods/body_support.h"

namespace methods {
namespace {

// The class reset shared by every method that carries a class: flags 0 to 10 off, in order.
void resetClass(const host::Ref<host::IMethod>& obj) {
  for (std::int32_t flag = 0; flag <= 10; ++flag)
    obj->ClassFlags()->SetFlag(flag, platform::kFalse);
}

}  // namespace

bool computeAttributes(const model::Context&, std::string_view name,
                       const host::Ref<host::IMethod>& obj) {
  const Method* method = model::findByName(kMethods, kNameIndex, name);
  if (!method) return false;
  if (method->label) obj->SetLabel(*method->label);
  if (method->help) obj->SetHelp(*method->help);
  if (method->classFlag) {
    resetClass(obj);
    obj->ClassFlags()->SetFlag(*method->classFlag, platform::kTrue);
  }
  return true;
}

// No method of this device has a validity condition: the host object keeps the validity it has.
bool computeValidity(const model::Context&, std::string_view name,
                     const host::Ref<host::IMethod>&) {
  return model::findByName(kMethods, kNameIndex, name) != nullptr;
}

void executeBody(const model::Context& context, std::string_view name,
                 const host::Ref<host::IMethod>& obj, platform::VariantBool& inAbort) {
  const Method* method = model::findByName(kMethods, kNameIndex, name);
  if (!method) return;
  try {
    method->body(Run{context, name, obj, inAbort}, *method);
  } catch (const BodyReturns&) {
    // The body's abort test has run the abort methods; the body ends there.
  }
}

}  // namespace methods
