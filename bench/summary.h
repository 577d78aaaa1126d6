#pragma once

#include <benchmark/benchmark.h>

#include <ostream>
#include <vector>

namespace bench {

// Google Benchmark's console reporter that also keeps every run, for the summary at the end:
//   Floor/<operation>      counters driver_us, floor_us, replay_us, ratio, host_calls (target 1.10)
//   Dispatch/<what>        counters first_ns, last_ns, ratio (target 1.10)
//   Sessions/...threads:N  sessions per second (target 1.8 from 1 to 2 threads)
//   Wire/<what>            items or bytes per second as the benchmark counts them
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  void printSummary(std::ostream& out) const;

 private:
  std::vector<Run> runs_;
};

}  // namespace bench
