// How loading a values file grows with its number of keys: it must stay linear, however many
// names a file holds.
#include <benchmark/benchmark.h>

#include <string>

#include "app/default_values.h"
#include "app/values.h"

namespace {

std::string valuesText(std::int64_t keys) {
  std::string text = "{";
  for (std::int64_t i = 0; i < keys; ++i)
    text += (i ? ", \"" : "\"") + std::string("name_") + std::to_string(i) +
            "\": " + std::to_string(i % 1000) + (i % 3 ? "" : ".5");
  return text + "}";
}

// Parsing the file and laying it over the default configuration, as every command does.
void BM_LoadValues(benchmark::State& state) {
  const std::string text = valuesText(state.range(0));
  for (auto _ : state) {
    ddhost::ValueSet values = ddhost::defaultValues();
    values.overlay(ddhost::parseValues(text, "bench"));
    benchmark::DoNotOptimize(values.entries().size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadValues)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
