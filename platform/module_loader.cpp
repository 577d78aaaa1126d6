#include "platform/module_loader.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <utility>

namespace platform {
namespace {

constexpr const char* kSource = "LoadedModule";

std::string hex(std::int32_t code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<std::uint32_t>(code));
  return buf;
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
  if (!std::filesystem::is_regular_file(path, ec))
    throw AutomationError(error::kFileNotFound, "Module file not found: " + path, kSource);
  path_ = std::filesystem::absolute(path).lexically_normal().string();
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
  if (handle_ && canUnloadNow_() == error::kOk) ::dlclose(handle_);
}

Ref<IClassFactory> LoadedModule::classObject(const Guid& clsid) const {
  void* object = nullptr;
  const std::int32_t result = getClassObject_(&clsid, &IClassFactory::iid, &object);
  if (result == error::kClassNotAvailable)
    throw AutomationError(result, "Class not available: " + clsid.toString() + " in " + path_,
                          kSource);
  if (!succeeded(result) || !object)
    throw AutomationError(
        succeeded(result) ? error::kUnexpected : result,
        "DllGetClassObject failed for " + clsid.toString() + " (" + hex(result) + ") in " + path_,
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
  const std::int32_t result = registerServer_();
  if (!succeeded(result))
    throw AutomationError(result, "DllRegisterServer failed (" + hex(result) + ") for " + path_,
                          kSource);
}

void LoadedModule::unregisterServer() const {
  const std::int32_t result = unregisterServer_();
  if (!succeeded(result))
    throw AutomationError(result, "DllUnregisterServer failed (" + hex(result) + ") for " + path_,
                          kSource);
}

}  // namespace platform
