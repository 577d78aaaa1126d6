// The full upload over a serial line at 1200 bit/s, each byte taking its time on the wire
// (`ddhost serve --pty --line-speed real`), measured against the line time `upload --plan`
// computes: what the link's waits and the device's turnarounds add to the frames themselves.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/default_values.h"
#include "bench/device.h"
#include "connection/connected_device.h"
#include "connection/device_link.h"
#include "driver/kernel_information.h"
#include "tests/support/ddhost_process.h"

namespace bench {
namespace {

void serialUpload(benchmark::State& state) {
  ddhost_test::ServedLine line({"--line-speed", "real", "--taps", "1"});
  if (line.paths().empty()) {
    state.SkipWithError(("ddhost serve --pty did not start: " + line.announcement()).c_str());
    return;
  }
  const connection::DeviceUrl url = connection::parseDeviceUrl(line.url(0)).value();
  const connection::LinkOptions options;
  connection::DeviceLink link(url, {}, options);
  std::unique_ptr<refhost::Session> session = defaultDevice();
  hostcomm::SessionHost host(*session);
  connection::ConnectOptions connect;
  connect.retry.timeout = connection::defaultReplyTimeout(url, options);
  connection::ConnectedDevice device(host, link.transport(), connect);
  const double planned = device.planner().everything().figures.seconds;
  std::size_t stored = 0, transactions = 0;
  double measured = 0;
  for (auto _ : state) {
    device.forgetDeviceValues();
    const auto start = std::chrono::steady_clock::now();
    device.identify(connection::driverIdentity(platform::make<driver::KernelInformation>()));
    const connection::ReadReport report = device.upload();
    measured = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stored = report.stored.size();
    transactions = report.transactions;
  }
  state.counters["planned_line_s"] = planned;
  state.counters["measured_s"] = measured;
  state.counters["measured_per_planned"] = planned > 0 ? measured / planned : 0;
  state.counters["transactions"] = static_cast<double>(transactions);
  state.counters["values_stored"] = static_cast<double>(stored);
}
BENCHMARK(serialUpload)
    ->Name("Wire/full upload over a serial line (1200 bit/s in real time)")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace bench
