#include "bench/summary.h"

#include <cstdio>
#include <map>
#include <string>

namespace bench {
namespace {

constexpr double kFloorTarget = 1.10;
constexpr double kDispatchTarget = 1.10;
// Threads 1 -> 2 against the same work in separate processes 1 -> 2.
constexpr double kScalingTarget = 0.95;

// "Floor/Init (8 operations)/manual_time" -> "Init (8 operations)"; the group is the text before
// the first '/', the rest loses the suffixes Google Benchmark appends.
std::string withoutSuffixes(std::string name) {
  for (const char* suffix : {"/manual_time", "/real_time"}) {
    const std::size_t at = name.find(suffix);
    if (at != std::string::npos) name.erase(at, std::string(suffix).size());
  }
  const std::size_t fixed = name.find("/iterations:");
  if (fixed != std::string::npos) name.erase(fixed, name.find('/', fixed + 1) - fixed);
  return name;
}

double counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
  auto it = run.counters.find(name);
  return it == run.counters.end() ? 0.0 : it->second.value;
}

std::string line(const char* format, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

const char* verdict(bool met) {
  return met ? "met" : "ABOVE TARGET";
}

}  // namespace

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs)
    if (run.run_type == Run::RT_Iteration && !run.error_occurred) runs_.push_back(run);
}

void SummaryReporter::printSummary(std::ostream& out) const {
  std::map<std::string, const Run*> byName;
  for (const Run& run : runs_) byName[withoutSuffixes(run.benchmark_name())] = &run;

  out << "\nSummary\n";
  bool header = false;
  for (const auto& [name, run] : byName) {
    if (name.rfind("Floor/", 0) != 0) continue;
    if (!header) {
      out << line("%-44s %12s %12s %7s %10s %9s  (target ratio <= %.2f)\n",
                  "driver against its floor (thread CPU time)", "driver", "floor", "ratio",
                  "host calls", "replay", kFloorTarget);
      header = true;
    }
    const double ratio = counter(*run, "ratio");
    out << line("  %-42s %9.1f us %9.1f us %7.3f %10.0f %6.1f us  %s\n", name.substr(6).c_str(),
                counter(*run, "driver_us"), counter(*run, "floor_us"), ratio,
                counter(*run, "host_calls"), counter(*run, "replay_us"),
                verdict(ratio <= kFloorTarget));
  }

  for (const auto& [name, run] : byName) {
    if (name.rfind("Dispatch/", 0) != 0) continue;
    const double ratio = counter(*run, "ratio");
    out << line("%-44s first %.1f ns, last %.1f ns, last/first %.3f  (target <= %.2f) %s\n",
                name.c_str(), counter(*run, "first_ns"), counter(*run, "last_ns"), ratio,
                kDispatchTarget, verdict(ratio <= kDispatchTarget));
  }

  // benchmark -> threads (or processes) -> rate
  std::map<std::string, std::map<int, double>> threads;
  std::map<std::string, std::map<int, double>> processes;
  for (const auto& [name, run] : byName) {
    if (name.rfind("Sessions/", 0) != 0) continue;
    const double rate = counter(*run, "items_per_second");
    if (const std::size_t at = name.find("/threads:"); at != std::string::npos)
      threads[name.substr(0, at)][std::stoi(name.substr(at + 9))] = rate;
    else if (const std::size_t at = name.find("/processes/"); at != std::string::npos)
      processes[name.substr(0, at)][std::stoi(name.substr(at + 11))] = rate;
  }
  // Rate with two against rate with one; 0 when either is missing.
  auto oneToTwo = [](const std::map<int, double>& rates) {
    auto one = rates.find(1);
    auto two = rates.find(2);
    return one != rates.end() && two != rates.end() && one->second > 0 ? two->second / one->second
                                                                       : 0.0;
  };
  for (const auto& [name, rates] : threads) {
    out << line("%-44s", (name + " per second").c_str());
    for (const auto& [count, rate] : rates) out << line("  %d thread(s) %.1f", count, rate);
    const double onThreads = oneToTwo(rates);
    const auto separate = processes.find(name);
    const double inProcesses = separate == processes.end() ? 0.0 : oneToTwo(separate->second);
    if (separate != processes.end())
      for (const auto& [count, rate] : separate->second)
        out << line("  %d process(es) %.1f", count, rate);
    if (onThreads > 0) out << line("\n  scaling 1->2: threads %.2f", onThreads);
    if (inProcesses > 0) {
      const double quotient = onThreads / inProcesses;
      out << line(", processes %.2f, threads/processes %.3f (target >= %.2f) %s", inProcesses,
                  quotient, kScalingTarget, verdict(quotient >= kScalingTarget));
    }
    out << "\n";
  }

  for (const auto& [name, run] : byName) {
    if (name.rfind("Wire/", 0) != 0) continue;
    out << line("  %-42s", name.c_str());
    for (const auto& [counterName, value] : run->counters)
      out << line("  %s %.6g", counterName.c_str(), value.value);
    out << "\n";
  }
}

}  // namespace bench
