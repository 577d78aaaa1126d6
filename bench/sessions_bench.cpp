// Many devices: N independent sessions on N threads, each with its own driver instance made
// through the loaded module's class object and its own host object model, registering and
// computing everything. The driver keeps no state, so the rate should grow with the cores. The
// same work in N separate processes at once, which share nothing at all, shows what the machine
// itself allows; the summary sets the threads' scaling against it.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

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

const platform::LoadedModule& driverModule() {
  static const platform::LoadedModule module(TARN_DRIVER_MODULE);
  return module;
}

void describeOneDevice(const ddhost::ValueSet& values) {
  Session session(driverModule().create<host::IDDDataModel>(resources::kDDDataModelClsid));
  describeDevice(session, values);
}

void sessionsOnThreads(benchmark::State& state) {
  const ddhost::ValueSet values = ddhost::defaultValues();
  for (auto _ : state) describeOneDevice(values);
  state.SetItemsProcessed(state.iterations());
}

// Devices described per second in one child process, from the moment `go` opens to `seconds`
// later; written to `out` as a double.
[[noreturn]] void describeInChild(int go, int out, double seconds) {
  const ddhost::ValueSet values = ddhost::defaultValues();
  describeOneDevice(values);  // first-use costs stay out of the measurement
  char start = 0;
  if (read(go, &start, 1) != 1) _exit(1);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point begin = Clock::now();
  std::int64_t done = 0;
  double elapsed = 0;
  do {
    describeOneDevice(values);
    ++done;
    elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
  } while (elapsed < seconds);
  const double rate = static_cast<double>(done) / elapsed;
  _exit(write(out, &rate, sizeof rate) == sizeof rate ? 0 : 1);
}

// The same work as the threads, in state.range(0) processes started together: their summed rate.
void sessionsInProcesses(benchmark::State& state) {
  const int processes = static_cast<int>(state.range(0));
  constexpr double kSeconds = 1.0;
  driverModule();  // loaded once, before the children are made
  for (auto _ : state) {
    int go[2];
    int out[2];
    if (pipe(go) != 0 || pipe(out) != 0) {
      state.SkipWithError("pipe failed");
      return;
    }
    std::vector<pid_t> children;
    for (int i = 0; i < processes; ++i) {
      const pid_t pid = fork();
      if (pid == 0) describeInChild(go[0], out[1], kSeconds);
      children.push_back(pid);
    }
    const std::vector<char> start(static_cast<std::size_t>(processes), 'g');
    const bool started = write(go[1], start.data(), start.size()) == processes;
    double total = 0;
    for (int i = 0; started && i < processes; ++i) {
      double rate = 0;
      if (read(out[0], &rate, sizeof rate) == sizeof rate) total += rate;
    }
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    for (int fd : {go[0], go[1], out[0], out[1]}) close(fd);
    state.SetIterationTime(kSeconds);
    state.counters["items_per_second"] = total;
  }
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

BENCHMARK(sessionsInProcesses)
    ->Name("Sessions/describe a device/processes")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
