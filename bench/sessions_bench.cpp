// Many devices: N independent sessions on N threads, each with its own driver instance made
// through the loaded module's class object and its own host object model, registering and
// computing everything. The driver keeps no state, so the rate should grow with the cores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "app/default_values.h"
#include "bench/device.h"
#include "platform/module_loader.h"
#include "resources/module_identity.h"

namespace bench {
namespace {

using host::ItemKind;
using refhost::Session;

template <class I, class R>
void computeEvery(Session& s, ItemKind kind,
                  R (host::IDDDataModel::*compute)(const host::Ref<host::IKernel>&,
                                                   const host::Ref<host::IComponentModel>&,
                                                   std::string_view, host::Ref<I>&)) {
  for (const auto& item : s.items(kind)) {
    host::Ref<I> obj = item.query<I>();
    if constexpr (std::is_same_v<I, host::ICommand>) s.clearCommand(obj);
    ((*s.driver()).*compute)(s.kernel(), s.componentModel(), item->ItemRef()->Name(), obj);
  }
}

// One device's whole description: registration and the first computes (prepare), the default
// values, then every attribute and validity computation of every kind.
void describeDevice(Session& s, const ddhost::ValueSet& values) {
  using D = host::IDDDataModel;
  s.prepare();
  for (const auto& [name, value] : values.entries())
    if (s.findItem(name, ItemKind::Variable)) s.setValue(name, value);
  computeEvery<host::IVariable>(s, ItemKind::Variable, &D::ComputeVarAttrs);
  computeEvery<host::IVariable>(s, ItemKind::Variable, &D::ComputeVarValidity);
  computeEvery<host::ICommand>(s, ItemKind::Command, &D::ComputeCmdAttrs);
  computeEvery<host::IMenu>(s, ItemKind::Menu, &D::ComputeMenuAttrs);
  computeEvery<host::IMethod>(s, ItemKind::Method, &D::ComputeMethodAttrs);
  computeEvery<host::IMethod>(s, ItemKind::Method, &D::ComputeMethodValidity);
  computeEvery<host::IRefreshRelation>(s, ItemKind::RefreshRelation, &D::ComputeRefreshSpecifier);
  computeEvery<host::IUnitRelation>(s, ItemKind::UnitRelation, &D::ComputeUnitSpecifier);
}

void sessionsOnThreads(benchmark::State& state) {
  static const platform::LoadedModule module(TARN_DRIVER_MODULE);
  const ddhost::ValueSet values = ddhost::defaultValues();
  for (auto _ : state) {
    Session session(module.create<host::IDDDataModel>(resources::kDDDataModelClsid));
    describeDevice(session, values);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(sessionsOnThreads)
    ->Name("Sessions/describe a device")
    ->Apply([](benchmark::internal::Benchmark* b) {
      const int cores = static_cast<int>(std::thread::hardware_concurrency());
      b->Threads(1)->Threads(2);
      if (cores > 2) b->Threads(cores);
    })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
