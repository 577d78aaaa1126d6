// The driver against its floor. A stateless driver cannot be faster than the host calls it must
// make: each operation is recorded once, then made in turn by the driver and by a replay of
// exactly its recorded host calls on another host of the same device (no driver code in
// between), each on the measuring thread's CPU clock. The replay's own cost (a dry pass over the
// same steps without the calls) is taken off. Counters per iteration: driver_us, floor_us (the
// host's work), replay_us (the replay's own cost, taken off), the ratio driver/floor, and the
// host calls the operation makes.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/device.h"
#include "driver/dd_data_model.h"
#include "refhost/replay.h"

namespace bench {
namespace {

using host::ItemKind;
using host::Ref;
using refhost::Replay;
using refhost::Session;

// One measured operation: the driver's calls and their replays, in units made one after the
// other, and what has to happen untimed before each timed pass of a side (an empty error sink,
// command objects without transactions, an empty host for registration).
struct Operation {
  struct Unit {
    std::function<void()> driver;
    std::function<void()> floor;
    std::function<void()> dry;  // the floor's replay without its host calls
  };
  std::vector<Unit> units;
  std::function<void(bool driverSide)> reset;
  std::size_t hostCalls = 0;
};

// Records `call` on `session` and compiles the replay with the roots it names.
template <class Call, class... Roots>
std::shared_ptr<Replay> recordAndCompile(Session& session, Call call, const Roots&... roots) {
  session.recorder().clear();
  session.recorder().start();
  call();
  session.recorder().stop();
  return std::make_shared<Replay>(Replay::compile(session.recorder(), {roots...}));
}

template <class I>
using Compute = Ref<I> (host::IDDDataModel::*)(const Ref<host::IKernel>&,
                                               const Ref<host::IComponentModel>&, std::string_view,
                                               Ref<I>&);

// The driver's and the floor's pass of computes over items of the default device.
class Computes {
 public:
  Computes() {
    op_.reset = [this](bool driverSide) {
      Session& s = driverSide ? *hosts_.driver : *hosts_.floor;
      s.clearErrors();
      for (const auto& command : driverSide ? driverCommands_ : floorCommands_)
        s.clearCommand(command);
    };
  }

  template <class I>
  void add(ItemKind kind, Compute<I> compute, const std::string& name) {
    Session& r = *hosts_.recorded;
    Session& d = *hosts_.driver;
    Session& f = *hosts_.floor;
    Ref<I> recordedObj = r.object<I>(name, kind);
    if constexpr (std::is_same_v<I, host::ICommand>) {
      r.clearCommand(recordedObj);
      driverCommands_.push_back(d.object<I>(name, kind));
      floorCommands_.push_back(f.object<I>(name, kind));
    }
    auto replay = recordAndCompile(
        r, [&] { ((*r.driver()).*compute)(r.kernel(), r.componentModel(), name, recordedObj); },
        r.kernel(), r.componentModel(), recordedObj);
    op_.hostCalls += replay->calls();
    op_.units.push_back({[&d, name, compute, obj = d.object<I>(name, kind)]() mutable {
                           ((*d.driver()).*compute)(d.kernel(), d.componentModel(), name, obj);
                         },
                         [&f, replay, obj = f.object<I>(name, kind)] {
                           replay->run({f.kernel(), f.componentModel(), obj});
                         },
                         [&f, replay, obj = f.object<I>(name, kind)] {
                           replay->dryRun({f.kernel(), f.componentModel(), obj});
                         }});
  }
  template <class I>
  void addEvery(ItemKind kind, Compute<I> compute) {
    for (const std::string& name : namesOf(*hosts_.recorded, kind)) add<I>(kind, compute, name);
  }

  void addMethodRun(const std::string& name) {
    Session& r = *hosts_.recorded;
    Session& d = *hosts_.driver;
    Session& f = *hosts_.floor;
    Ref<host::IMethod> recordedObj = r.object<host::IMethod>(name, ItemKind::Method);
    auto replay = recordAndCompile(
        r,
        [&] {
          platform::VariantBool inAbort = platform::kFalse;
          r.driver()->ExecuteMethodBody(r.kernel(), r.componentModel(), name, recordedObj, inAbort);
        },
        r.kernel(), r.componentModel(), recordedObj);
    op_.hostCalls += replay->calls();
    op_.units.push_back(
        {[&d, name, obj = d.object<host::IMethod>(name, ItemKind::Method)]() mutable {
           platform::VariantBool inAbort = platform::kFalse;
           d.driver()->ExecuteMethodBody(d.kernel(), d.componentModel(), name, obj, inAbort);
         },
         [&f, replay, obj = f.object<host::IMethod>(name, ItemKind::Method)] {
           replay->run({f.kernel(), f.componentModel(), obj});
         },
         [&f, replay, obj = f.object<host::IMethod>(name, ItemKind::Method)] {
           replay->dryRun({f.kernel(), f.componentModel(), obj});
         }});
  }

  const Operation& operation() const { return op_; }

 private:
  // The recording is made on the first host; the driver then works on the second, the replay
  // on the third: three hosts of the same device in the same state.
  struct Hosts {
    std::unique_ptr<Session> recorded = defaultDevice();
    std::unique_ptr<Session> driver = defaultDevice();
    std::unique_ptr<Session> floor = defaultDevice();
  } hosts_;
  std::vector<Ref<host::ICommand>> driverCommands_;
  std::vector<Ref<host::ICommand>> floorCommands_;
  Operation op_;
};

void initOperations(const Ref<host::IDDDataModel>& driver, const Session& s) {
  const auto& cm = s.componentModel();
  driver->InitVariables(cm, s.commandList(), s.relationList());
  driver->InitCommands(cm, s.commandList(), s.relationList());
  driver->InitCollections(cm, s.commandList(), s.relationList());
  driver->InitMenus(cm, s.commandList(), s.relationList());
  driver->InitEditDisplays(cm, s.commandList(), s.relationList());
  driver->InitMethods(cm, s.commandList(), s.relationList());
  driver->InitRelations(cm, s.commandList(), s.relationList());
  driver->InitArrays(cm, s.commandList(), s.relationList());
}

// Registration fills an empty host: each pass gets a new one, made untimed.
class Registration {
 public:
  Registration() {
    Session recorded(platform::make<driver::DDDataModel>());
    replay_ = recordAndCompile(
        recorded, [&] { initOperations(recorded.driver(), recorded); }, recorded.componentModel(),
        recorded.commandList(), recorded.relationList());
    op_.hostCalls = replay_->calls();
    op_.units.push_back(
        {[this] { initOperations(driver_->driver(), *driver_); },
         [this] {
           replay_->run({floor_->componentModel(), floor_->commandList(), floor_->relationList()});
         },
         [this] {
           replay_->dryRun(
               {floor_->componentModel(), floor_->commandList(), floor_->relationList()});
         }});
    op_.reset = [this](bool driverSide) {
      auto& host = driverSide ? driver_ : floor_;
      host.reset();
      host = std::make_unique<Session>(platform::make<driver::DDDataModel>());
    };
  }
  const Operation& operation() const { return op_; }

 private:
  std::shared_ptr<Replay> replay_;
  std::unique_ptr<Session> driver_, floor_;
  Operation op_;
};

// One pass of a side over every unit. Each side has its own function, kept out of line, so that
// an instruction-count profile attributes each side's cost to its own name (bench/instructions.sh;
// callgrind's --toggle-collect='*driverPass*' profiles one side alone).
[[gnu::noinline]] void driverPass(const Operation& op) {
  for (const Operation::Unit& unit : op.units) unit.driver();
}
[[gnu::noinline]] void floorPass(const Operation& op) {
  for (const Operation::Unit& unit : op.units) unit.floor();
}
[[gnu::noinline]] void dryPass(const Operation& op) {
  for (const Operation::Unit& unit : op.units) unit.dry();
}

// Times the driver's pass, the floor's pass and the replay's dry pass in turn (the order rotates
// every iteration, so none profits from another's warm caches more often). The floor is the
// replay's time less its dry pass: the host's work alone.
void measure(benchmark::State& state, const Operation& op) {
  enum Side { Driver, Floor, Dry };
  auto pass = [&](Side side) {
    op.reset(side == Driver);
    const double start = threadSeconds();
    (side == Driver ? driverPass : side == Floor ? floorPass : dryPass)(op);
    return threadSeconds() - start;
  };
  double total[3] = {0, 0, 0};
  int first = 0;
  for (auto _ : state) {
    double iteration = 0;
    for (int k = 0; k < 3; ++k) {
      const Side side = static_cast<Side>((first + k) % 3);
      const double t = pass(side);
      total[side] += t;
      iteration += t;
    }
    first = (first + 1) % 3;
    state.SetIterationTime(iteration);
  }
  const double n = static_cast<double>(state.iterations());
  const double floor = total[Floor] - total[Dry];
  state.counters["driver_us"] = total[Driver] / n * 1e6;
  state.counters["floor_us"] = floor / n * 1e6;
  state.counters["replay_us"] = total[Dry] / n * 1e6;
  state.counters["ratio"] = floor > 0 ? total[Driver] / floor : 0;
  state.counters["host_calls"] = static_cast<double>(op.hostCalls);
}

template <class Build>
void registerFloor(const std::string& name, Build build) {
  benchmark::RegisterBenchmark(("Floor/" + name).c_str(),
                               [build](benchmark::State& state) {
                                 Computes computes;
                                 build(computes);
                                 measure(state, computes.operation());
                               })
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
}

[[maybe_unused]] const bool registered = [] {
  using D = host::IDDDataModel;
  benchmark::RegisterBenchmark("Floor/Init (8 operations)",
                               [](benchmark::State& state) {
                                 Registration registration;
                                 measure(state, registration.operation());
                               })
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  registerFloor("ComputeVarAttrs (203 variables)", [](Computes& c) {
    c.addEvery<host::IVariable>(ItemKind::Variable, &D::ComputeVarAttrs);
  });
  registerFloor("ComputeCmdAttrs (26 commands)", [](Computes& c) {
    c.addEvery<host::ICommand>(ItemKind::Command, &D::ComputeCmdAttrs);
  });
  registerFloor("ComputeMenuAttrs (32 menus)",
                [](Computes& c) { c.addEvery<host::IMenu>(ItemKind::Menu, &D::ComputeMenuAttrs); });
  registerFloor("Relations (26 refresh, 5 unit)", [](Computes& c) {
    c.addEvery<host::IRefreshRelation>(ItemKind::RefreshRelation, &D::ComputeRefreshSpecifier);
    c.addEvery<host::IUnitRelation>(ItemKind::UnitRelation, &D::ComputeUnitSpecifier);
  });
  registerFloor("ComputeArrayAttrs (23 arrays)", [](Computes& c) {
    c.addEvery<host::IArray>(ItemKind::Array, &D::ComputeArrayAttrs);
  });
  registerFloor("ComputeCollectionAttrs (3 collections)", [](Computes& c) {
    c.addEvery<host::ICollection>(ItemKind::Collection, &D::ComputeCollectionAttrs);
  });
  registerFloor("loop_test (one unattended run)", [](Computes& c) { c.addMethodRun("loop_test"); });
  registerFloor("write_member_of_variable_array", [](Computes& c) {
    c.add<host::ICommand>(ItemKind::Command, &D::ComputeCmdAttrs, "write_member_of_variable_array");
  });
  return true;
}();

}  // namespace
}  // namespace bench
