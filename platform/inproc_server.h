#pragma once

#include <cstdint>
#include <string>

#include "platform/automation_error.h"
#include "platform/export.h"
#include "platform/guid.h"
#include "platform/unknown.h"

// What an in-process server module exports and how hosts and modules talk through it.
namespace platform {

// Result codes of the module exports and of the loader's failures (32-bit, negative = failure).
namespace error {
inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kFalse = 1;
inline constexpr std::int32_t kPointer = static_cast<std::int32_t>(0x80004003);
inline constexpr std::int32_t kUnexpected = static_cast<std::int32_t>(0x8000FFFF);
inline constexpr std::int32_t kClassNotAvailable = static_cast<std::int32_t>(0x80040111);
inline constexpr std::int32_t kSelfRegTypeLib = static_cast<std::int32_t>(0x80040200);
inline constexpr std::int32_t kSelfRegClass = static_cast<std::int32_t>(0x80040201);
inline constexpr std::int32_t kFileNotFound = static_cast<std::int32_t>(0x80070002);
inline constexpr std::int32_t kBadFormat = static_cast<std::int32_t>(0x8007000B);
inline constexpr std::int32_t kOutOfMemory = static_cast<std::int32_t>(0x8007000E);
inline constexpr std::int32_t kModuleNotFound = static_cast<std::int32_t>(0x8007007E);
inline constexpr std::int32_t kProcNotFound = static_cast<std::int32_t>(0x8007007F);
inline constexpr std::int32_t kResourceNotFound = static_cast<std::int32_t>(0x80070716);
}  // namespace error

inline constexpr bool succeeded(std::int32_t result) noexcept {
  return result >= 0;
}

// The class object of one class: makes its instances and keeps the module loaded on request.
class IClassFactory : public virtual Unknown {
 public:
  static constexpr Guid iid{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  // A new instance that implements `iid`, as its Unknown; an instance without `iid` raises
  // "No such interface supported".
  virtual Ref<Unknown> CreateInstance(const Guid& iid) = 0;
  // true keeps the module loaded until the matching false, whether objects live or not.
  virtual void LockServer(bool lock) = 0;
};

// The four exports. They never throw; every result is one of the codes above.
namespace exports {
using RegisterServer = std::int32_t (*)();
using UnregisterServer = std::int32_t (*)();
// Writes the class object's interface `iid` (one reference added) to *object.
using GetClassObject = std::int32_t (*)(const Guid* clsid, const Guid* iid, void** object);
// kOk when no object of the module lives and no lock is held, else kFalse.
using CanUnloadNow = std::int32_t (*)();

inline constexpr const char* kRegisterServer = "DllRegisterServer";
inline constexpr const char* kUnregisterServer = "DllUnregisterServer";
inline constexpr const char* kGetClassObject = "DllGetClassObject";
inline constexpr const char* kCanUnloadNow = "DllCanUnloadNow";
}  // namespace exports

// Live objects and server locks of each loaded module, counted here in the runtime so that a
// module keeps no state of its own. `module` identifies the module: the address of one of its
// constants, the same for all of its code.
TARN_API void lockModule(const void* module) noexcept;
TARN_API void unlockModule(const void* module) noexcept;
TARN_API long moduleLocks(const void* module) noexcept;

// The absolute path of the loaded file (module or program) that holds `address`, asked of the
// dynamic loader on every call. Raises an AutomationError when no loaded file holds it.
TARN_API std::string modulePathOf(const void* address);

}  // namespace platform
