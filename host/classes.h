#pragma once

#include "host/command.h"
#include "host/fwd.h"
#include "host/item.h"
#include "host/item_kind.h"
#include "host/kernel.h"
#include "host/menu.h"
#include "host/method.h"
#include "host/relation.h"
#include "host/variable.h"
#include "platform/class_registry.h"

namespace host {

// Class identifiers of the creatable classes of the host library. The driver creates host
// objects only through the class registry, by these identifiers.
namespace clsid {
#define HOST_CLASS(Name, d1, d2, d3, ...) inline constexpr Guid Name{d1, d2, d3, {__VA_ARGS__}};
#include "host/classes.def"
}  // namespace clsid

// The creatable host class that implements interface I.
template <class I>
struct CreatableClass;

#define HOST_CLASS(Name, ...)                         \
  template <>                                         \
  struct CreatableClass<I##Name> {                    \
    static constexpr const Guid& clsid = clsid::Name; \
    static constexpr const char* name = #Name;        \
  };
#include "host/classes.def"

// A new, empty host object of the library class that implements I.
template <class I>
Ref<I> create() {
  return platform::CreateInstance<I>(CreatableClass<I>::clsid);
}

}  // namespace host
