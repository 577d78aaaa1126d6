#include "refhost/replay.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "driver/dd_data_model.h"
#include "refhost/objects.h"
#include "refhost/session.h"

namespace refhost {
namespace {

using host::ItemKind;

// Two hosts of the driver in the same state: the driver's operation runs on `recorded`, its
// replay on `replayed`; both record, and the two recordings must be the same call for call.
class ReplayTest : public ::testing::Test {
 protected:
  void prepare() {
    for (Session* s : {&recorded, &replayed}) {
      s->prepare();
      s->setValue("manu_mode", Variant::i2(6));
      s->setValue("manu_relay_number", Variant::i2(2));
      s->setValue("variable_array_main_index", Variant::i2(25));
      s->setValue("variable_array_index_4_PID", Variant::i2(65));
      s->clearErrors();
    }
  }

  // `roots(session)` gives the operation's arguments as a tuple of references.
  template <class Operation, class Roots>
  void expectFaithful(const std::string& what, Operation operation, Roots roots) {
    recorded.recorder().clear();
    recorded.recorder().start();
    operation(recorded);
    recorded.recorder().stop();
    auto recordedRoots = roots(recorded);
    Replay replay = std::apply(
        [&](const auto&... r) { return Replay::compile(recorded.recorder(), {ReplayRoot(r)...}); },
        recordedRoots);

    replayed.recorder().clear();
    replayed.recorder().start();
    auto replayedRoots = roots(replayed);
    std::apply([&](const auto&... r) { replay.run({ReplayRoot(r)...}); }, replayedRoots);
    replayed.recorder().stop();

    EXPECT_EQ(replayed.recorder().lines(), recorded.recorder().lines()) << what;
    EXPECT_EQ(replay.calls(), recorded.recorder().calls().size()) << what;
    EXPECT_EQ(replayed.errors(), recorded.errors()) << what;
  }

  // Every item of `kind` through one compute operation of the driver on the item's object I.
  template <class I, class Compute>
  void expectEveryItemFaithful(ItemKind kind, Compute compute) {
    for (const Ref<host::IItem>& item : recorded.items(kind)) {
      const std::string name = item->ItemRef()->Name();
      if constexpr (std::is_same_v<I, host::ICommand>) {
        recorded.clearCommand(recorded.object<I>(name, kind));
        replayed.clearCommand(replayed.object<I>(name, kind));
      }
      expectFaithful(
          name,
          [&](Session& s) {
            Ref<I> obj = s.object<I>(name, kind);
            std::invoke(compute, *s.driver(), s.kernel(), s.componentModel(), name, obj);
          },
          [&](Session& s) {
            return std::make_tuple(s.kernel(), s.componentModel(), s.object<I>(name, kind));
          });
    }
  }

  Session recorded{platform::make<driver::DDDataModel>()};
  Session replayed{platform::make<driver::DDDataModel>()};
};

TEST_F(ReplayTest, InitOperationsRegisterTheSameItems) {
  expectFaithful(
      "Init",
      [](Session& s) {
        const auto& d = s.driver();
        d->InitVariables(s.componentModel(), s.commandList(), s.relationList());
        d->InitCommands(s.componentModel(), s.commandList(), s.relationList());
        d->InitCollections(s.componentModel(), s.commandList(), s.relationList());
        d->InitMenus(s.componentModel(), s.commandList(), s.relationList());
        d->InitEditDisplays(s.componentModel(), s.commandList(), s.relationList());
        d->InitMethods(s.componentModel(), s.commandList(), s.relationList());
        d->InitRelations(s.componentModel(), s.commandList(), s.relationList());
        d->InitArrays(s.componentModel(), s.commandList(), s.relationList());
      },
      [](Session& s) {
        return std::make_tuple(s.componentModel(), s.commandList(), s.relationList());
      });
  EXPECT_EQ(replayed.items(ItemKind::Variable).size(), 203u);
  EXPECT_EQ(replayed.commandList()->Count(), 26);
}

TEST_F(ReplayTest, EveryComputeOfEveryItem) {
  prepare();
  using D = host::IDDDataModel;
  expectEveryItemFaithful<host::IVariable>(ItemKind::Variable, &D::ComputeVarAttrs);
  expectEveryItemFaithful<host::IVariable>(ItemKind::Variable, &D::ComputeVarValidity);
  expectEveryItemFaithful<host::ICommand>(ItemKind::Command, &D::ComputeCmdAttrs);
  expectEveryItemFaithful<host::IMenu>(ItemKind::Menu, &D::ComputeMenuAttrs);
  expectEveryItemFaithful<host::IMethod>(ItemKind::Method, &D::ComputeMethodAttrs);
  expectEveryItemFaithful<host::IMethod>(ItemKind::Method, &D::ComputeMethodValidity);
  expectEveryItemFaithful<host::IRefreshRelation>(ItemKind::RefreshRelation,
                                                  &D::ComputeRefreshSpecifier);
  expectEveryItemFaithful<host::IUnitRelation>(ItemKind::UnitRelation, &D::ComputeUnitSpecifier);
  expectEveryItemFaithful<host::IArray>(ItemKind::Array, &D::ComputeArrayAttrs);
  expectEveryItemFaithful<host::ICollection>(ItemKind::Collection, &D::ComputeCollectionAttrs);
}

// Method runs pass collections of locals, read the abort-method list and change values: the
// replayed run leaves the host where the driver's run left it.
TEST_F(ReplayTest, EveryMethodRun) {
  prepare();
  for (Session* s : {&recorded, &replayed}) s->methodScript().aborts.push_back({"Acknowledge", 2});
  for (const Ref<host::IItem>& item : recorded.items(ItemKind::Method)) {
    const std::string name = item->ItemRef()->Name();
    expectFaithful(
        name,
        [&](Session& s) {
          Ref<host::IMethod> obj = s.object<host::IMethod>(name, ItemKind::Method);
          platform::VariantBool inAbort = platform::kFalse;
          s.driver()->ExecuteMethodBody(s.kernel(), s.componentModel(), name, obj, inAbort);
        },
        [&](Session& s) {
          return std::make_tuple(s.kernel(), s.componentModel(),
                                 s.object<host::IMethod>(name, ItemKind::Method));
        });
  }
  for (const Ref<host::IItem>& item : recorded.items(ItemKind::Variable)) {
    const std::string name = item->ItemRef()->Name();
    EXPECT_EQ(replayed.value(name), recorded.value(name)) << name;
  }
}

TEST_F(ReplayTest, RunRefusesRootsOfAnotherShape) {
  prepare();
  recorded.recorder().start();
  recorded.computeVariable("manu_mode");
  recorded.recorder().stop();
  Ref<host::IVariable> obj = recorded.object<host::IVariable>("manu_mode", ItemKind::Variable);
  Replay replay =
      Replay::compile(recorded.recorder(), {recorded.kernel(), recorded.componentModel(), obj});
  EXPECT_THROW(replay.run({recorded.kernel(), recorded.componentModel()}), std::invalid_argument);
  EXPECT_THROW(replay.run({recorded.kernel(), recorded.componentModel(), recorded.kernel()}),
               std::invalid_argument);
}

// Objects the recording cannot account for: here the kernel and the variable's own object, which
// existed before the recording and are not given as roots.
TEST_F(ReplayTest, CompileRefusesObjectsFromNowhere) {
  prepare();
  recorded.recorder().start();
  recorded.computeVariable("manu_mode");
  recorded.recorder().stop();
  EXPECT_THROW(Replay::compile(recorded.recorder(), {recorded.componentModel()}),
               std::invalid_argument);
}

}  // namespace
}  // namespace refhost
