#pragma once

#include "platform/inproc_server.h"
#include "platform/unknown.h"

namespace driver::module {

using platform::Guid;
using platform::Ref;

// This module's identity for the runtime: the key of its count of live objects and locks, and
// the address by which the dynamic loader names its file.
extern const char kModuleAnchor;

// A class of the module as handed out by its class object: counted as a live object of the
// module from construction to destruction.
template <class T>
class Counted final : public T {
 public:
  Counted() { platform::lockModule(&kModuleAnchor); }
  ~Counted() override { platform::unlockModule(&kModuleAnchor); }
};

// The class object of class T. It keeps the module loaded while it lives, like any object of
// the module, and on LockServer(true) until the matching LockServer(false).
template <class T>
class ClassObject final : public platform::Object<platform::IClassFactory> {
 public:
  ClassObject() { platform::lockModule(&kModuleAnchor); }
  ~ClassObject() override { platform::unlockModule(&kModuleAnchor); }

  Ref<platform::Unknown> CreateInstance(const Guid& iid) override {
    Ref<platform::Unknown> instance =
        platform::make<Counted<T>>().template query<platform::Unknown>();
    if (!instance->QueryInterface(iid))
      throw platform::AutomationError(platform::error::kNoInterface, "No such interface supported",
                                      iid.toString());
    return instance;
  }

  void LockServer(bool lock) override {
    if (lock)
      platform::lockModule(&kModuleAnchor);
    else
      platform::unlockModule(&kModuleAnchor);
  }
};

// A new class object for `clsid`, or an empty reference when the module does not serve it.
Ref<platform::IClassFactory> classObjectFor(const Guid& clsid);

}  // namespace driver::module
