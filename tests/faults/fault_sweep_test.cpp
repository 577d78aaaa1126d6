// Faults at every host call of every operation on every item (see sweep.h).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/default_values.h"
#include "app/describe.h"
#include "driver/dd_data_model.h"
#include "refhost/objects.h"
#include "tests/faults/sweep.h"

namespace faults_test {
namespace {

using host::ItemKind;
using host::Ref;
using refhost::Session;

// Faults tried per operation and item, and for the lookups; an operation that makes more calls
// would be sampled (see chosen()). No operation of this driver makes as many: every n is tried.
constexpr std::size_t kFull = 4000;

template <class I>
using Compute = Ref<I> (host::IDDDataModel::*)(const Ref<host::IKernel>&,
                                               const Ref<host::IComponentModel>&, std::string_view,
                                               Ref<I>&);
template <class I>
using Validity = platform::VariantBool (host::IDDDataModel::*)(const Ref<host::IKernel>&,
                                                               const Ref<host::IComponentModel>&,
                                                               std::string_view, Ref<I>&);
template <class I>
using Describe = Json (*)(const std::string&, const Ref<I>&);

void clearItem(Session& s, const std::string& name, ItemKind kind) {
  s.clearAttributes(name, kind);
  s.clearErrors();
}

template <class I, class Op>
Operation itemOperation(const char* name, ItemKind kind, Op op, Describe<I> describe) {
  return {
      name, kind,
      [kind, op](Session& s, const std::string& item) {
        Ref<I> obj = s.object<I>(item, kind);
        ((*s.driver()).*op)(s.kernel(), s.componentModel(), item, obj);
      },
      [kind, describe](Session& s, const std::string& item) {
        return Json{{"object", describe(item, s.object<I>(item, kind))}, {"errors", s.errors()}};
      },
      [kind](Session& s, const std::string& item) { clearItem(s, item, kind); }};
}

Json describeRefresh(const std::string& name, const Ref<host::IRefreshRelation>& relation) {
  return ddhost::describeRefreshRelation(name, relation);
}

const std::vector<Operation>& itemOperations() {
  using D = host::IDDDataModel;
  static const std::vector<Operation> table = {
      itemOperation<host::IVariable>("ComputeVarAttrs", ItemKind::Variable, &D::ComputeVarAttrs,
                                     ddhost::describeVariable),
      itemOperation<host::IVariable>("ComputeVarType", ItemKind::Variable, &D::ComputeVarType,
                                     ddhost::describeVariable),
      itemOperation<host::IVariable>("ComputeVarValidity", ItemKind::Variable,
                                     &D::ComputeVarValidity, ddhost::describeVariable),
      itemOperation<host::ICommand>("ComputeCmdAttrs", ItemKind::Command, &D::ComputeCmdAttrs,
                                    ddhost::describeCommand),
      itemOperation<host::IMenu>("ComputeMenuAttrs", ItemKind::Menu, &D::ComputeMenuAttrs,
                                 ddhost::describeMenu),
      itemOperation<host::IMethod>("ComputeMethodAttrs", ItemKind::Method, &D::ComputeMethodAttrs,
                                   ddhost::describeMethod),
      itemOperation<host::IMethod>("ComputeMethodValidity", ItemKind::Method,
                                   &D::ComputeMethodValidity, ddhost::describeMethod),
      itemOperation<host::IRefreshRelation>("ComputeRefreshSpecifier", ItemKind::RefreshRelation,
                                            &D::ComputeRefreshSpecifier, describeRefresh),
      itemOperation<host::IUnitRelation>("ComputeUnitSpecifier", ItemKind::UnitRelation,
                                         &D::ComputeUnitSpecifier, ddhost::describeUnitRelation),
      itemOperation<host::IArray>("ComputeArrayAttrs", ItemKind::Array, &D::ComputeArrayAttrs,
                                  ddhost::describeArray),
      itemOperation<host::ICollection>("ComputeCollectionAttrs", ItemKind::Collection,
                                       &D::ComputeCollectionAttrs, ddhost::describeCollection),
  };
  return table;
}

// The values of every variable, to start each method run from the same device.
std::vector<std::pair<std::string, platform::Variant>> valuesOf(Session& s) {
  std::vector<std::pair<std::string, platform::Variant>> values;
  for (const Ref<host::IItem>& item : s.items(ItemKind::Variable)) {
    const std::string name = refhost::refState(item->ItemRef()).first;
    values.emplace_back(name, s.value(name));
  }
  return values;
}

// A method run as a user starts it, answered by the reference host's unattended defaults. Its
// effects are the values it assigned and the messages it reported.
Operation methodBody(std::vector<std::pair<std::string, platform::Variant>> start) {
  auto values = std::make_shared<decltype(start)>(std::move(start));
  return {"ExecuteMethodBody", ItemKind::Method,
          [](Session& s, const std::string& name) { s.executeMethod(name); },
          [](Session& s, const std::string&) {
            Json values = Json::object();
            for (const auto& [name, value] : valuesOf(s)) values[name] = value.describe();
            return Json{{"values", values}, {"errors", s.errors()}};
          },
          [values](Session& s, const std::string&) {
            for (const auto& [name, value] : *values) s.setValue(name, value);
            s.clearErrors();
            refhost::impl<refhost::ComponentModel>(s.componentModel())->forgetMethodContexts();
          }};
}

// A registration: its effects are the items and references it registered.
Operation init(const char* name, void (host::IDDDataModel::*op)(const Ref<host::IComponentModel>&,
                                                                const Ref<host::IItemRefTable>&,
                                                                const Ref<host::IItemRefTable>&)) {
  return {name, ItemKind::Variable,
          [op](Session& s, const std::string&) {
            ((*s.driver()).*op)(s.componentModel(), s.commandList(), s.relationList());
          },
          [](Session& s, const std::string&) {
            const auto* model = refhost::impl<refhost::ComponentModel>(s.componentModel());
            return Json{{"items", model->items()->items().size()},
                        {"commands",
                         refhost::impl<refhost::ItemRefTable>(s.commandList())->entries().size()},
                        {"relations",
                         refhost::impl<refhost::ItemRefTable>(s.relationList())->entries().size()}};
          },
          [](Session& s, const std::string&) {
            refhost::impl<refhost::ComponentModel>(s.componentModel())->items()->clear();
            refhost::impl<refhost::ItemRefTable>(s.commandList())->clear();
            refhost::impl<refhost::ItemRefTable>(s.relationList())->clear();
          }};
}

// A prepared host with the default device configuration of ddhost.
std::unique_ptr<Session> preparedSession() {
  auto session = std::make_unique<Session>(platform::make<driver::DDDataModel>());
  session->prepare();
  const ddhost::ValueSet defaults = ddhost::defaultValues();
  for (const auto& [name, value] : defaults.entries())
    if (session->findItem(name, ItemKind::Variable)) session->setValue(name, value);
  session->clearErrors();
  return session;
}

std::vector<std::string> namesOf(Session& s, ItemKind kind) {
  std::vector<std::string> names;
  for (const Ref<host::IItem>& item : s.items(kind))
    names.push_back(refhost::refState(item->ItemRef()).first);
  return names;
}

void report(const char* what, const Figures& f, std::chrono::steady_clock::duration took) {
  std::printf(
      "[ faults   ] %s: %zu runs, %zu host calls and %zu lookups fault-free; %zu failed "
      "calls and %zu Nothing lookups injected in %.1f s\n",
      what, f.runs, f.calls, f.lookups, f.failedCalls, f.nothings,
      std::chrono::duration<double>(took).count());
}

class FaultSweep : public ::testing::TestWithParam<const char*> {};

TEST_P(FaultSweep, EveryItemOfTheOperation) {
  const auto started = std::chrono::steady_clock::now();
  std::unique_ptr<Session> session = preparedSession();
  Figures figures;
  for (const Operation& op : itemOperations()) {
    if (std::string(op.name) != GetParam()) continue;
    for (const std::string& name : namesOf(*session, op.kind))
      sweep(*session, op, name, kFull, figures);
  }
  report(GetParam(), figures, std::chrono::steady_clock::now() - started);
  EXPECT_GT(figures.failedCalls, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Computations, FaultSweep,
    ::testing::Values("ComputeVarAttrs", "ComputeVarType", "ComputeVarValidity", "ComputeCmdAttrs",
                      "ComputeMenuAttrs", "ComputeMethodAttrs", "ComputeMethodValidity",
                      "ComputeRefreshSpecifier", "ComputeUnitSpecifier", "ComputeArrayAttrs",
                      "ComputeCollectionAttrs"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(FaultSweepOfMethodRuns, EveryMethodBodyOnItsUnattendedPath) {
  const auto started = std::chrono::steady_clock::now();
  std::unique_ptr<Session> session = preparedSession();
  const Operation op = methodBody(valuesOf(*session));
  Figures figures;
  for (const std::string& name : namesOf(*session, ItemKind::Method))
    sweep(*session, op, name, kFull, figures);
  report("ExecuteMethodBody", figures, std::chrono::steady_clock::now() - started);
  EXPECT_GT(figures.failedCalls, 0u);
}

TEST(FaultSweepOfRegistration, EveryInitOperation) {
  using D = host::IDDDataModel;
  const auto started = std::chrono::steady_clock::now();
  Session session(platform::make<driver::DDDataModel>());
  Figures figures;
  for (const Operation& op :
       {init("InitVariables", &D::InitVariables), init("InitCommands", &D::InitCommands),
        init("InitCollections", &D::InitCollections), init("InitMenus", &D::InitMenus),
        init("InitEditDisplays", &D::InitEditDisplays), init("InitMethods", &D::InitMethods),
        init("InitRelations", &D::InitRelations), init("InitArrays", &D::InitArrays)})
    sweep(session, op, "", kFull, figures);
  report("Init operations", figures, std::chrono::steady_clock::now() - started);
  EXPECT_GT(figures.failedCalls, 0u);
}

}  // namespace
}  // namespace faults_test
