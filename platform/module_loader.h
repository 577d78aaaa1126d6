#pragma once

#include <cstdint>
#include <string>

#include "platform/export.h"
#include "platform/guid.h"
#include "platform/inproc_server.h"
#include "platform/unknown.h"

namespace platform {

// A module file loaded by a host: its four exports, its class objects and the instances they
// make. Failures raise AutomationError with the module path in the message: a missing file
// ("file not found"), a file the dynamic loader refuses ("module not found"), a missing export
// ("procedure not found"), a class the module does not serve ("class not available").
class TARN_API LoadedModule {
 public:
  explicit LoadedModule(const std::string& path);
  // Unloads the module only when it says it can be (no live objects, no locks); otherwise the
  // module stays loaded for the objects that still use its code.
  ~LoadedModule();
  LoadedModule(LoadedModule&& other) noexcept;
  LoadedModule& operator=(LoadedModule&&) = delete;
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  // The absolute path the module was loaded from.
  const std::string& path() const noexcept { return path_; }

  Ref<IClassFactory> classObject(const Guid& clsid) const;
  // A new instance of `clsid` through its class object, as interface T.
  template <class T>
  Ref<T> create(const Guid& clsid) const {
    return classObject(clsid)->CreateInstance(T::iid).template query<T>();
  }

  // DllCanUnloadNow: true when no object of the module lives and no lock is held.
  bool canUnloadNow() const;
  // DllRegisterServer / DllUnregisterServer; a failure result raises an AutomationError with it.
  void registerServer() const;
  void unregisterServer() const;

 private:
  void* handle_ = nullptr;
  std::string path_;
  exports::RegisterServer registerServer_ = nullptr;
  exports::UnregisterServer unregisterServer_ = nullptr;
  exports::GetClassObject getClassObject_ = nullptr;
  exports::CanUnloadNow canUnloadNow_ = nullptr;
};

}  // namespace platform
