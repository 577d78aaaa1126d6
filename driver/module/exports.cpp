// The module's four exports. They are the only symbols the module makes visible (see
// exports.map); every failure becomes a result code, nothing escapes as an exception.
#include <cstdint>
#include <new>
#include <string>

#include "driver/module/class_objects.h"
#include "platform/error_info.h"
#include "platform/resources.h"
#include "platform/server_registry.h"
#include "resources/module_identity.h"

#define TARN_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace platform::error;

std::string moduleFile() {
  return platform::modulePathOf(&driver::module::kModuleAnchor);
}

}  // namespace

TARN_MODULE_EXPORT std::int32_t DllRegisterServer() noexcept {
  platform::clearErrorInfo();
  std::string path;
  try {
    path = moduleFile();
    // The type library is registered only when the file really carries it.
    if (platform::ResourceSet::readModule(path).typeLibrary().libid != resources::kLibraryId) {
      platform::setErrorInfo({"The module file " + path + " carries another type library",
                              platform::exports::kRegisterServer});
      return kSelfRegTypeLib;
    }
  } catch (...) {
    platform::setErrorInfoFromCurrentException(platform::exports::kRegisterServer);
    return kSelfRegTypeLib;
  }
  try {
    platform::ServerEntries entries;
    const std::string library(resources::kLibraryName);
    for (const auto& c : resources::kClasses) {
      const std::string progId = library + "." + std::string(c.name);
      entries.classes.push_back({c.clsid, std::string(resources::kThreadingModel), progId, path});
      entries.progIds.push_back({progId, c.clsid});
    }
    entries.typeLibs.push_back({resources::kLibraryId, resources::kLibraryMajorVersion,
                                resources::kLibraryMinorVersion, library, path});
    platform::ServerRegistry::user().add(entries);
    return kOk;
  } catch (...) {
    platform::setErrorInfoFromCurrentException(platform::exports::kRegisterServer);
    return kSelfRegClass;
  }
}

TARN_MODULE_EXPORT std::int32_t DllUnregisterServer() noexcept {
  platform::clearErrorInfo();
  try {
    platform::ServerRegistry::user().removeModule(moduleFile(), resources::kClassIds);
    return kOk;
  } catch (...) {
    platform::setErrorInfoFromCurrentException(platform::exports::kUnregisterServer);
    return kSelfRegClass;
  }
}

TARN_MODULE_EXPORT std::int32_t DllGetClassObject(const platform::Guid* clsid,
                                                  const platform::Guid* iid,
                                                  void** object) noexcept {
  platform::clearErrorInfo();
  if (!object) return kPointer;
  *object = nullptr;
  if (!clsid || !iid) return kPointer;
  try {
    platform::Ref<platform::IClassFactory> factory = driver::module::classObjectFor(*clsid);
    if (!factory) return kClassNotAvailable;
    void* wanted = factory->QueryInterface(*iid);
    if (!wanted) return kNoInterface;
    factory.detach();  // its reference goes to the caller with `wanted`
    *object = wanted;
    return kOk;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    platform::setErrorInfoFromCurrentException(platform::exports::kGetClassObject);
    return kFail;
  }
}

TARN_MODULE_EXPORT std::int32_t DllCanUnloadNow() noexcept {
  return platform::moduleLocks(&driver::module::kModuleAnchor) == 0 ? kOk : kFalse;
}
