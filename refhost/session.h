#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/classes.h"
#include "host/data_model.h"
#include "refhost/method_objects.h"
#include "refhost/recorder.h"
#include "refhost/registry.h"

namespace refhost {

using host::Ref;
using platform::Variant;

// A host around one driver instance: the reference host's component model, kernel, command and
// relation lists, the current values, and a recorder that every reference-host object writes
// its calls to. Used by the tests and by ddhost to drive the driver exactly as a host would.
//
// The host objects themselves (refhost/objects.h) keep every attribute "never set" until the
// driver sets it and offer host-side accessors for it; see the defaults there.
class Session {
 public:
  // Registers the reference-host classes in the process class registry (idempotent).
  explicit Session(Ref<host::IDDDataModel> driver);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const Ref<host::IDDDataModel>& driver() const;
  const Ref<host::IKernel>& kernel() const;
  const Ref<host::IComponentModel>& componentModel() const;
  const Ref<host::IItemRefTable>& commandList() const;
  const Ref<host::IItemRefTable>& relationList() const;

  // The eight Init operations, then ComputeArrayAttrs and ComputeCollectionAttrs for every
  // registered array and collection (kernel lookups return computed instances, as a real host's
  // do), then ComputeVarAttrs for every variable in registration order, so that lookup tables
  // have their entries when other variables copy from them. Recording is off meanwhile. A
  // failing Init raises; a failing computation is noted in prepareFailures() and prepare goes
  // on with the next item.
  void prepare();
  // "ComputeVarAttrs manu_mode: <error>" for each computation that raised during prepare.
  const std::vector<std::string>& prepareFailures() const;

  // The current value the host holds for a registered variable (empty before any is set).
  // A name that is not registered raises an AutomationError.
  void setValue(std::string_view variable, const Variant& value);
  Variant value(std::string_view variable) const;

  // The registered item's host object, or Nothing. T is the item's interface (IVariable, ...).
  template <class T>
  Ref<T> object(std::string_view name, host::ItemKind kind) const {
    Ref<host::IItem> item = findItem(name, kind);
    return item ? item.query<T>() : Ref<T>();
  }
  Ref<host::IItem> findItem(std::string_view name, host::ItemKind kind) const;
  // Registered items of one kind in registration order.
  std::vector<Ref<host::IItem>> items(host::ItemKind kind) const;

  // A command object with an empty transaction list and no response codes, for computing the
  // command afresh (the driver appends transactions to the list the object holds).
  void clearCommand(const Ref<host::ICommand>& command);
  // Forgets every computed attribute of a registered item (item reference and current value
  // stay). An unregistered name raises.
  void clearAttributes(std::string_view name, host::ItemKind kind);

  // The registered object, computed by the matching driver operation, returned. A command is
  // cleared first (clearCommand); other objects keep what earlier computations set, as a host's
  // objects do. An unregistered name raises.
  Ref<host::IVariable> computeVariable(std::string_view name);
  Ref<host::ICommand> computeCommand(std::string_view name);
  Ref<host::IMenu> computeMenu(std::string_view name);
  Ref<host::IMethod> computeMethod(std::string_view name);
  Ref<host::IRefreshRelation> computeRefresh(std::string_view name);
  Ref<host::IUnitRelation> computeUnit(std::string_view name);
  Ref<host::IArray> computeArray(std::string_view name);
  Ref<host::ICollection> computeCollection(std::string_view name);
  // ComputeVarValidity / ComputeMethodValidity on the registered object; the answer.
  platform::VariantBool computeVarValidity(std::string_view name);
  platform::VariantBool computeMethodValidity(std::string_view name);
  // ExecuteMethodBody on the registered method object; InAbort as it is after the call.
  platform::VariantBool executeMethod(std::string_view name,
                                      platform::VariantBool inAbort = platform::kFalse);

  // Every message reported to the error sink, in order.
  std::vector<std::string> errors() const;
  void clearErrors();

  CallRecorder& recorder();
  // The host's answers in method runs (queued user entries, replies to sends, aborts); see
  // MethodScript. Empty queues give the default answers.
  MethodScript& methodScript();
  // The person and the device of the method runs from now on (prompts, answers, sends); nullptr
  // returns them to the method script.
  void setMethodHost(std::shared_ptr<MethodHost> host);

 private:
  Ref<host::IItem> registered(std::string_view name, host::ItemKind kind) const;

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace refhost
