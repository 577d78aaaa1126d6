#include "driver/module/class_objects.h"

#include "driver/dd_data_model.h"
#include "driver/kernel_information.h"

namespace driver::module {

const char kModuleAnchor = 0;

Ref<platform::IClassFactory> classObjectFor(const Guid& clsid) {
  if (clsid == resources::kKernelInformationClsid)
    return platform::make<ClassObject<KernelInformation>>();
  if (clsid == resources::kDDDataModelClsid) return platform::make<ClassObject<DDDataModel>>();
  return {};
}

}  // namespace driver::module
