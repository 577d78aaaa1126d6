// The benchmarks' own main: Google Benchmark's console output, then one table of the figures
// that have targets (driver against floor, dispatch, thread scaling) and the wire's rates.
#include <benchmark/benchmark.h>

#include <iostream>

#include "bench/summary.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary(std::cout);
  benchmark::Shutdown();
  return 0;
}
