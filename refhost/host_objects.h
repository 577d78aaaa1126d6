#pragma once

// The reference host's kernel and component model.

#include <memory>
#include <string>
#include <vector>

#include "refhost/item_objects.h"
#include "refhost/method_objects.h"

namespace refhost {

// IComponentModel: the item collection, the error sink and the factory of method runs.
class ComponentModel final : public platform::Object<host::IComponentModel>, public Traced {
 public:
  ComponentModel();

  Ref<host::IItemCollection> Items() override;
  Ref<host::IErrorSink> ErrorSink() override;
  // A new builtin library for the run, asking the component model's method host (the one
  // answering from its method script unless another is installed).
  Ref<host::IMethodBuiltins> CreateMethodContext(const Ref<host::IMethod>& method,
                                                 std::string_view name) override;

  const Ref<ItemCollection>& items() const noexcept { return items_; }
  const Ref<refhost::ErrorSink>& errorSink() const noexcept { return errors_; }
  // Every builtin library created so far, in order.
  const std::vector<Ref<MethodBuiltins>>& methodContexts() const noexcept { return contexts_; }
  // Lets go of them, as a host does when its method runs are over.
  void forgetMethodContexts() noexcept { contexts_.clear(); }
  // The answers of every method run of this component model (empty: the defaults).
  MethodScript& methodScript() noexcept { return *script_; }
  // The person and the device of the method runs from now on; nullptr: the method script.
  void setMethodHost(std::shared_ptr<MethodHost> host) { host_ = std::move(host); }

 private:
  Ref<ItemCollection> items_;
  Ref<refhost::ErrorSink> errors_;
  std::vector<Ref<MethodBuiltins>> contexts_;
  std::shared_ptr<MethodScript> script_ = std::make_shared<MethodScript>();
  std::shared_ptr<MethodHost> host_;
};

// IKernel over the items registered in one item collection.
//
// FindVariable, FindArray, FindCollection, FindMethod: the registered item with the reference's
// name and kind, in the typed view; Nothing when there is none (or it has no such view).
// FindElement: the registered item that the array's current element with this index refers to;
// the index is the value of a numeric variant (any numeric type) and must be integral; Nothing
// when the array has no element list or no such element, when the element's reference names no
// registered item, or when the index is not numeric (empty, null, string) or not integral.
// FindMember: the same for the collection's current member with exactly this name (a string
// variant; any other variant gives Nothing). An empty array or collection argument raises
// "Object variable not set".
class Kernel final : public platform::Object<host::IKernel>, public Traced {
 public:
  explicit Kernel(Ref<ItemCollection> items);

  Ref<host::IVariable> FindVariable(const Ref<host::IItemRef>& ref) override;
  Ref<host::IArray> FindArray(const Ref<host::IItemRef>& ref) override;
  Ref<host::ICollection> FindCollection(const Ref<host::IItemRef>& ref) override;
  Ref<host::IMethod> FindMethod(const Ref<host::IItemRef>& ref) override;
  Ref<host::IItem> FindElement(const Ref<host::IArray>& array, const Variant& index) override;
  Ref<host::IItem> FindMember(const Ref<host::ICollection>& collection,
                              const Variant& name) override;

  // The lookups without recording.
  Ref<host::IItem> findElement(const Ref<host::IArray>& array, const Variant& index) const;
  Ref<host::IItem> findMember(const Ref<host::ICollection>& collection, const Variant& name) const;

 private:
  template <class I>
  Ref<I> find(const Ref<host::IItemRef>& ref) const;
  Ref<host::IItem> resolve(const Ref<host::IItemRef>& ref) const;

  Ref<ItemCollection> items_;
};

}  // namespace refhost
