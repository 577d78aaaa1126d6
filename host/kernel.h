#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/fwd.h"

namespace host {

// Receives the reference-error messages of the driver.
class IErrorSink : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x4FBAB695, 0xD35E, 0x471F, {0x9D, 0xC8, 0xF0, 0xDD, 0xB1, 0x1F, 0xE0, 0x68}};
  virtual void Report(std::string_view message) = 0;
  virtual std::int32_t Count() = 0;
  virtual std::string Message(std::int32_t index) = 0;  // 0-based, in order of reports
};

// The host's object model of one device: its registered items, its error sink and the factory
// of method runs.
class IComponentModel : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x7ECEB530, 0xBA39, 0x4369, {0x9F, 0xC7, 0xD2, 0x1F, 0x3D, 0xB7, 0x67, 0x15}};
  virtual Ref<IItemCollection> Items() = 0;
  virtual Ref<IErrorSink> ErrorSink() = 0;
  // The builtin library of one method run.
  virtual Ref<IMethodBuiltins> CreateMethodContext(const Ref<IMethod>& method,
                                                   std::string_view name) = 0;
};

// Lookups of the current instances of items. Each returns Nothing (an empty reference) when the
// item does not exist.
class IKernel : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x925DE0C5, 0x8551, 0x47B9, {0x9F, 0x86, 0x84, 0x5C, 0x56, 0x31, 0x02, 0x02}};
  virtual Ref<IVariable> FindVariable(const Ref<IItemRef>& ref) = 0;
  virtual Ref<IArray> FindArray(const Ref<IItemRef>& ref) = 0;
  virtual Ref<ICollection> FindCollection(const Ref<IItemRef>& ref) = 0;
  virtual Ref<IMethod> FindMethod(const Ref<IItemRef>& ref) = 0;
  // The item that the element with this index refers to.
  virtual Ref<IItem> FindElement(const Ref<IArray>& array, const Variant& index) = 0;
  // The item that the member with this name (a string variant) refers to.
  virtual Ref<IItem> FindMember(const Ref<ICollection>& collection, const Variant& name) = 0;
};

}  // namespace host
