// One poller and 200 simulated transmitters, readings every 10 s for three intervals: the polls
// per second it holds against those the interval asks for, the poller's CPU, and the rows it
// writes per second into SQLite and into PostgreSQL (a throw-away cluster). A served multi-drop
// loop holds 15 transmitters, so they stand on 14 loops, each behind its own HART-IP server.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "plant/discover.h"
#include "plant/poller.h"
#include "simulator/multidrop.h"
#include "store/postgres_database.h"
#include "tests/support/ddhost_serve.h"
#include "tests/support/postgres_server.h"

namespace bench {
namespace {

constexpr int kDevices = 200;
constexpr double kIntervalSeconds = 10.0;
constexpr int kIntervals = 3;

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::int64_t count(store::Database& db, const char* table) {
  return db.query(std::string("SELECT COUNT(*) FROM ") + table).at(0).integer(0);
}

void plantPolling(benchmark::State& state, bool postgres) {
  std::unique_ptr<test_support::PostgresServer> cluster;
  char pattern[] = "/tmp/ddhost-plant-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
  std::string url = dir + "/plant.sqlite";
  if (postgres) {
    cluster = std::make_unique<test_support::PostgresServer>();
    if (!cluster->problem().empty()) {
      state.SkipWithError(cluster->problem().c_str());
      return;
    }
    store::openPostgres(cluster->uri())->script("CREATE DATABASE plant");
    url = cluster->uri("plant");
  }
  const std::unique_ptr<store::Database> db = store::openStore(url);

  std::vector<std::unique_ptr<ddhost_test::Served>> servers;
  std::ostringstream err;
  for (int left = kDevices; left > 0; left -= static_cast<int>(simulator::kMaxDrops)) {
    const int here = std::min(left, static_cast<int>(simulator::kMaxDrops));
    // Each loop its own run of device ids, so that every device is one of its own.
    const std::string values = dir + "/values" + std::to_string(servers.size()) + ".json";
    std::ofstream(values) << "{\"device_id\": " << 100000 + 100 * servers.size() << "}";
    servers.push_back(std::make_unique<ddhost_test::Served>(
        std::vector<std::string>{"--devices", std::to_string(here), "--values", values}));
    ddhost::DeviceArgs line;
    line.url = "hart-ip://127.0.0.1:" + std::to_string(servers.back()->port());
    plant::discover(*db, {TARN_DRIVER_MODULE, ""}, line, 1, here, err);
  }
  // The daily configuration of every device is taken already: the figures are the readings'.
  db->query(
      "INSERT INTO leases (device, holder, expires, config_due) SELECT id, '', 0, ? FROM devices",
      {std::int64_t{1} << 60});

  plant::PollOptions options;
  options.interval = kIntervalSeconds;
  options.name = "bench";
  options.module.module = TARN_DRIVER_MODULE;
  double seconds = 0, cpu = 0;
  std::int64_t polls = 0, rows = 0;
  for (auto _ : state) {
    plant::Poller poller(*db, options, err);
    // The first pass connects to every device; the figures start after it.
    poller.round();
    const std::int64_t pollsBefore = count(*db, "polls");
    const std::int64_t rowsBefore = count(*db, "readings") + pollsBefore;
    const double cpuBefore = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(kIntervalSeconds * kIntervals);
    poller.run([&] { return std::chrono::steady_clock::now() >= end; });
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu = cpuSeconds() - cpuBefore;
    polls = count(*db, "polls") - pollsBefore;
    rows = count(*db, "readings") + count(*db, "polls") - rowsBefore;
  }
  state.counters["devices"] = static_cast<double>(count(*db, "devices"));
  state.counters["polls_per_s"] = polls / seconds;
  state.counters["polls_per_s_asked"] = count(*db, "devices") / kIntervalSeconds;
  state.counters["poller_cpu_percent"] = 100.0 * cpu / seconds;
  state.counters["rows_per_s"] = rows / seconds;
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

BENCHMARK_CAPTURE(plantPolling, sqlite, false)
    ->Name("Plant/one poller, 200 devices, readings every 10 s, into SQLite")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(plantPolling, postgres, true)
    ->Name("Plant/one poller, 200 devices, readings every 10 s, into PostgreSQL")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace bench
