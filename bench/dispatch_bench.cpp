// Dispatch by exact name: the first and the last of the 203 variables through
// ComputeVarValidity. Neither has a validity condition, so the procedure returns at once and the
// difference is the cost of finding the name. Batches of each are timed alternately on the
// thread's CPU clock, a pair per iteration; counters first_ns and last_ns per call and last/first
// are medians over the pairs, so that a batch another process interrupted does not move them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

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
  constexpr int kBatch = 4000;
  auto batch = [&](const std::string& name, host::Ref<host::IVariable>& obj) {
    const double start = threadSeconds();
    for (int i = 0; i < kBatch; ++i)
      benchmark::DoNotOptimize(driver->ComputeVarValidity(kernel, cm, name, obj));
    return threadSeconds() - start;
  };
  std::vector<double> firsts;
  std::vector<double> lasts;
  std::vector<double> ratios;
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
    firsts.push_back(a);
    lasts.push_back(b);
    if (a > 0) ratios.push_back(b / a);
    state.SetIterationTime(a + b);
  }
  auto median = [](std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  state.counters["first_ns"] = median(firsts) / kBatch * 1e9;
  state.counters["last_ns"] = median(lasts) / kBatch * 1e9;
  state.counters["ratio"] = median(ratios);
}

BENCHMARK_CAPTURE(dispatchFirstAndLast, ComputeVarValidity, ItemKind::Variable)
    ->Name("Dispatch/ComputeVarValidity (first and last of 203 variables)")
    ->UseManualTime()
    ->Iterations(400);

}  // namespace
}  // namespace bench
