/*
 * Loads a module file with the dynamic loader, resolves its four exports up front and turns their
 * result codes into AutomationError exceptions. Each export call clears the thread's error record
 * first, so after a failure exportFailure reports only what that call recorded. A LoadedModule
 * owns the loader handle; a move leaves the source without one, and the destructor closes the
 * handle only when the module reports it can unload.
 */
#include "platform/module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <utility>

#include "platform/elf_file.h"
#include "platform/error_info.h"

namespace platform {
namespace {

constexpr const char* kSource = "LoadedModule";

// The failure of export `name`, which returned `result` while doing `what`, in the words the
// export recorded; the export's name becomes the source.
AutomationError exportFailure(const char* name, const std::string& what, std::int32_t result) {
  // Taking the record also clears it, so a later failure without a description cannot show this
  // one.
  const std::optional<ErrorInfo> info = takeErrorInfo();
  const std::string why = info ? info->description : "the module gave no reason";
  return AutomationError(result, what + " failed: " + why, name);
}

template <class Fn>
Fn resolve(void* handle, const char* name, const std::string& path) {
  void* symbol = ::dlsym(handle, name);
  if (!symbol)
    throw AutomationError(error::kProcNotFound, "The module " + path + " does not export " + name,
                          kSource);
  return reinterpret_cast<Fn>(symbol);
}

}  // namespace

LoadedModule::LoadedModule(const std::string& path) {
  std::error_code ec;
  // The error_code overload turns an unreadable path into false instead of an exception, so it is
  // reported as file not found.
  if (!std::filesystem::is_regular_file(path, ec))
    throw AutomationError(error::kFileNotFound, "Module file not found: " + path, kSource);
  path_ = std::filesystem::absolute(path).lexically_normal().string();
  checkLoadable(path_);
  // RTLD_NOW resolves every symbol now, so a module with an unresolved dependency fails here
  // rather than at its first call; RTLD_LOCAL keeps its symbols out of the lookup for modules
  // loaded later.
  handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = ::dlerror();
    throw AutomationError(error::kModuleNotFound,
                          "Cannot load the module " + path_ + ": " + (why ? why : "unknown error"),
                          kSource);
  }
  try {
    registerServer_ = resolve<exports::RegisterServer>(handle_, exports::kRegisterServer, path_);
    unregisterServer_ =
        resolve<exports::UnregisterServer>(handle_, exports::kUnregisterServer, path_);
    getClassObject_ = resolve<exports::GetClassObject>(handle_, exports::kGetClassObject, path_);
    canUnloadNow_ = resolve<exports::CanUnloadNow>(handle_, exports::kCanUnloadNow, path_);
  } catch (...) {
    ::dlclose(handle_);
    throw;
  }
}

LoadedModule::LoadedModule(LoadedModule&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      registerServer_(other.registerServer_),
      unregisterServer_(other.unregisterServer_),
      getClassObject_(other.getClassObject_),
      canUnloadNow_(other.canUnloadNow_) {}

LoadedModule::~LoadedModule() {
  // A moved-from object has a null handle and calls nothing; a module that still has objects or
  // locks stays mapped.
  if (handle_ && canUnloadNow_() == error::kOk) ::dlclose(handle_);
}

Ref<IClassFactory> LoadedModule::classObject(const Guid& clsid) const {
  void* object = nullptr;
  // Cleared first so a record left by an earlier call on this thread is not blamed on this one.
  clearErrorInfo();
  const std::int32_t result = getClassObject_(&clsid, &IClassFactory::iid, &object);
  // An unserved class is an expected answer, reported in the loader's own words rather than from
  // the module's record.
  if (result == error::kClassNotAvailable)
    throw AutomationError(result, "Class not available: " + clsid.toString() + " in " + path_,
                          kSource);
  if (!succeeded(result))
    throw exportFailure(exports::kGetClassObject,
                        "Getting the class object of " + clsid.toString() + " from " + path_,
                        result);
  if (!object)
    throw AutomationError(
        error::kUnexpected,
        "DllGetClassObject returned no class object for " + clsid.toString() + " in " + path_,
        kSource);
  // The export handed over one reference; the Ref takes its own, so give that one back.
  auto* factory = static_cast<IClassFactory*>(object);
  Ref<IClassFactory> ref(factory);
  factory->Release();
  return ref;
}

bool LoadedModule::canUnloadNow() const {
  return canUnloadNow_() == error::kOk;
}

void LoadedModule::registerServer() const {
  clearErrorInfo();
  const std::int32_t result = registerServer_();
  if (!succeeded(result))
    throw exportFailure(exports::kRegisterServer, "Registering " + path_, result);
}

void LoadedModule::unregisterServer() const {
  clearErrorInfo();
  const std::int32_t result = unregisterServer_();
  if (!succeeded(result))
    throw exportFailure(exports::kUnregisterServer, "Unregistering " + path_, result);
}

}  // namespace platform
