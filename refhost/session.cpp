#include "refhost/session.h"

#include <exception>
#include <memory>
#include <utility>

#include "refhost/objects.h"

namespace refhost {

using host::ItemKind;

struct Session::State {
  Ref<host::IDDDataModel> driver;
  Ref<ComponentModel> model;
  Ref<host::IKernel> kernel;
  Ref<host::IComponentModel> componentModel;
  Ref<host::IItemRefTable> commandList;
  Ref<host::IItemRefTable> relationList;
  std::vector<std::string> prepareFailures;
  CallRecorder recorder;
};

namespace {

[[noreturn]] void notRegistered(std::string_view name) {
  throw platform::AutomationError(platform::error::kInvalidArgument,
                                  "no registered item named \"" + std::string(name) + "\"",
                                  "refhost::Session");
}

}  // namespace

Session::Session(Ref<host::IDDDataModel> driver) : state_(std::make_unique<State>()) {
  registerClasses();
  state_->driver = std::move(driver);
  state_->model = platform::make<ComponentModel>();
  state_->componentModel = state_->model;
  state_->kernel = platform::make<Kernel>(state_->model->items());
  state_->commandList = platform::make<ItemRefTable>();
  state_->relationList = platform::make<ItemRefTable>();
}

// Here, where State is complete.
Session::~Session() = default;

const Ref<host::IDDDataModel>& Session::driver() const {
  return state_->driver;
}
const Ref<host::IKernel>& Session::kernel() const {
  return state_->kernel;
}
const Ref<host::IComponentModel>& Session::componentModel() const {
  return state_->componentModel;
}
const Ref<host::IItemRefTable>& Session::commandList() const {
  return state_->commandList;
}
const Ref<host::IItemRefTable>& Session::relationList() const {
  return state_->relationList;
}

void Session::prepare() {
  CallRecorder::Pause pause;
  State& s = *state_;
  const auto& cm = s.componentModel;
  const auto& commands = s.commandList;
  const auto& relations = s.relationList;
  s.driver->InitVariables(cm, commands, relations);
  s.driver->InitCommands(cm, commands, relations);
  s.driver->InitCollections(cm, commands, relations);
  s.driver->InitMenus(cm, commands, relations);
  s.driver->InitEditDisplays(cm, commands, relations);
  s.driver->InitMethods(cm, commands, relations);
  s.driver->InitRelations(cm, commands, relations);
  s.driver->InitArrays(cm, commands, relations);

  auto guarded = [&](const char* operation, const Ref<host::IItem>& item, auto&& compute) {
    const std::string name = refState(impl<ItemBase>(item)->itemRef()).first;
    try {
      compute(name);
    } catch (const std::exception& e) {
      s.prepareFailures.push_back(std::string(operation) + " " + name + ": " + e.what());
    }
  };
  for (const Ref<host::IItem>& item : items(ItemKind::Array))
    guarded("ComputeArrayAttrs", item, [&](const std::string& name) {
      Ref<host::IArray> obj = item.query<host::IArray>();
      s.driver->ComputeArrayAttrs(s.kernel, cm, name, obj);
    });
  for (const Ref<host::IItem>& item : items(ItemKind::Collection))
    guarded("ComputeCollectionAttrs", item, [&](const std::string& name) {
      Ref<host::ICollection> obj = item.query<host::ICollection>();
      s.driver->ComputeCollectionAttrs(s.kernel, cm, name, obj);
    });
  for (const Ref<host::IItem>& item : items(ItemKind::Variable))
    guarded("ComputeVarAttrs", item, [&](const std::string& name) {
      Ref<host::IVariable> obj = item.query<host::IVariable>();
      s.driver->ComputeVarAttrs(s.kernel, cm, name, obj);
    });
}

const std::vector<std::string>& Session::prepareFailures() const {
  return state_->prepareFailures;
}

void Session::setValue(std::string_view variable, const Variant& value) {
  impl<Variable>(registered(variable, ItemKind::Variable))->setValue(value);
}

Variant Session::value(std::string_view variable) const {
  return impl<Variable>(registered(variable, ItemKind::Variable))->value();
}

Ref<host::IItem> Session::findItem(std::string_view name, ItemKind kind) const {
  return state_->model->items()->find(name, host::code(kind));
}

Ref<host::IItem> Session::registered(std::string_view name, ItemKind kind) const {
  Ref<host::IItem> item = findItem(name, kind);
  if (!item) notRegistered(name);
  return item;
}

std::vector<Ref<host::IItem>> Session::items(ItemKind kind) const {
  std::vector<Ref<host::IItem>> out;
  for (const Ref<host::IItem>& item : state_->model->items()->items()) {
    const auto* own = impl<ItemBase>(item);
    if (own && own->itemRef() && refState(own->itemRef()).second == host::code(kind))
      out.push_back(item);
  }
  return out;
}

void Session::clearCommand(const Ref<host::ICommand>& command) {
  auto* own = impl<Command>(command);
  if (!own) invalidCall("refhost::Session");
  own->clearAttributes();
}

void Session::clearAttributes(std::string_view name, ItemKind kind) {
  impl<ItemBase>(registered(name, kind))->clearAttributes();
}

Ref<host::IVariable> Session::computeVariable(std::string_view name) {
  Ref<host::IVariable> obj = registered(name, ItemKind::Variable).query<host::IVariable>();
  state_->driver->ComputeVarAttrs(kernel(), componentModel(), std::string(name), obj);
  return obj;
}

Ref<host::ICommand> Session::computeCommand(std::string_view name) {
  Ref<host::ICommand> obj = registered(name, ItemKind::Command).query<host::ICommand>();
  clearCommand(obj);
  state_->driver->ComputeCmdAttrs(kernel(), componentModel(), std::string(name), obj);
  return obj;
}

Ref<host::IMenu> Session::computeMenu(std::string_view name) {
  Ref<host::IMenu> obj = registered(name, ItemKind::Menu).query<host::IMenu>();
  state_->driver->ComputeMenuAttrs(kernel(), componentModel(), std::string(name), obj);
  return obj;
}

Ref<host::IMethod> Session::computeMethod(std::string_view name) {
  Ref<host::IMethod> obj = registered(name, ItemKind::Method).query<host::IMethod>();
  state_->driver->ComputeMethodAttrs(kernel(), componentModel(), std::string(name), obj);
  return obj;
}

Ref<host::IRefreshRelation> Session::computeRefresh(std::string_view name) {
  Ref<host::IRefreshRelation> obj =
      registered(name, ItemKind::RefreshRelation).query<host::IRefreshRelation>();
  state_->driver->ComputeRefreshSpecifier(kernel(), componentModel(), std::string(name), obj);
  return obj;
}

Ref<host::IUnitRelation> Session::computeUnit(std::string_view name) {
  Ref<host::IUnitRelation> obj =
      registered(name, ItemKind::UnitRelation).query<host::IUnitRelation>();
  state_->driver->ComputeUnitSpecifier(kernel(), componentModel(), std::string(name), obj);
  return obj;
}

Ref<host::IArray> Session::computeArray(std::string_view name) {
  Ref<host::IArray> obj = registered(name, ItemKind::Array).query<host::IArray>();
  state_->driver->ComputeArrayAttrs(kernel(), componentModel(), std::string(name), obj);
  return obj;
}

Ref<host::ICollection> Session::computeCollection(std::string_view name) {
  Ref<host::ICollection> obj = registered(name, ItemKind::Collection).query<host::ICollection>();
  state_->driver->ComputeCollectionAttrs(kernel(), componentModel(), std::string(name), obj);
  return obj;
}

platform::VariantBool Session::computeVarValidity(std::string_view name) {
  Ref<host::IVariable> obj = registered(name, ItemKind::Variable).query<host::IVariable>();
  return state_->driver->ComputeVarValidity(kernel(), componentModel(), std::string(name), obj);
}

platform::VariantBool Session::computeMethodValidity(std::string_view name) {
  Ref<host::IMethod> obj = registered(name, ItemKind::Method).query<host::IMethod>();
  return state_->driver->ComputeMethodValidity(kernel(), componentModel(), std::string(name), obj);
}

platform::VariantBool Session::executeMethod(std::string_view name, platform::VariantBool inAbort) {
  Ref<host::IMethod> obj = registered(name, ItemKind::Method).query<host::IMethod>();
  state_->driver->ExecuteMethodBody(kernel(), componentModel(), std::string(name), obj, inAbort);
  return inAbort;
}

std::vector<std::string> Session::errors() const {
  return state_->model->errorSink()->messages();
}

void Session::clearErrors() {
  state_->model->errorSink()->clear();
}

MethodScript& Session::methodScript() {
  return state_->model->methodScript();
}

void Session::setMethodHost(std::shared_ptr<MethodHost> host) {
  state_->model->setMethodHost(std::move(host));
}

CallRecorder& Session::recorder() {
  return state_->recorder;
}

}  // namespace refhost
