// Dispatch by exact name: the first and the last of the 203 variables through
// ComputeVarValidity. Neither has a validity condition, so the procedure returns at once and the
// difference is the cost of finding the name. Batches of each are timed alternately on the
// thread's CPU clock; counters first_ns and last_ns per call, and last/first.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/device.h"

namespace bench {
namespace {

using host::ItemKind;

void dispatchFirstAndLast(benchmark::State& state, ItemKind kind) {
  auto session = defaultDevice();
  const std::vector<std::string> names = namesOf(*session, kind);
  const std::string& first = names.front();
  const std::string& last = names.back();
  host::Ref<host::IVariable> firstObj = session->object<host::IVariable>(first, kind);
  host::Ref<host::IVariable> lastObj = session->object<host::IVariable>(last, kind);
  const auto& driver = session->driver();
  const auto& kernel = session->kernel();
  const auto& cm = session->componentModel();
  constexpr int kBatch = 1000;
  auto batch = [&](const std::string& name, host::Ref<host::IVariable>& obj) {
    const double start = threadSeconds();
    for (int i = 0; i < kBatch; ++i)
      benchmark::DoNotOptimize(driver->ComputeVarValidity(kernel, cm, name, obj));
    return threadSeconds() - start;
  };
  double firstTotal = 0;
  double lastTotal = 0;
  bool firstFirst = true;
  for (auto _ : state) {
    double a = 0;
    double b = 0;
    if (firstFirst) {
      a = batch(first, firstObj);
      b = batch(last, lastObj);
    } else {
      b = batch(last, lastObj);
      a = batch(first, firstObj);
    }
    firstFirst = !firstFirst;
    firstTotal += a;
    lastTotal += b;
    state.SetIterationTime(a + b);
  }
  const double calls = static_cast<double>(state.iterations()) * kBatch;
  state.counters["first_ns"] = firstTotal / calls * 1e9;
  state.counters["last_ns"] = lastTotal / calls * 1e9;
  state.counters["ratio"] = firstTotal > 0 ? lastTotal / firstTotal : 0;
}

BENCHMARK_CAPTURE(dispatchFirstAndLast, ComputeVarValidity, ItemKind::Variable)
    ->Name("Dispatch/ComputeVarValidity (first and last of 203 variables)")
    ->UseManualTime();

}  // namespace
}  // namespace bench
