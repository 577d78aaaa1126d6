// The full upload of the device: what the planned reads cost on a HART loop against one read per
// command and array element (transactions, bytes, seconds at 1200 bit/s), and how many whole
// uploads per second the host makes against the simulated transmitter in this process.
#include <benchmark/benchmark.h>

#include "app/default_values.h"
#include "connection/connected_device.h"
#include "driver/dd_data_model.h"
#include "driver/kernel_information.h"
#include "simulator/transmitter.h"
#include "transport/transport.h"

namespace bench {
namespace {

struct UploadRig {
  UploadRig()
      : driver(platform::make<driver::DDDataModel>()),
        device(driver, ddhost::defaultValues().entries(), options()),
        wire(device),
        session(driver),
        host(session),
        connected(host, wire) {
    session.prepare();
    const ddhost::ValueSet values = ddhost::defaultValues();
    for (const auto& [name, value] : values.entries())
      if (session.findItem(name, host::ItemKind::Variable)) session.setValue(name, value);
    session.clearErrors();
    connected.identify(connection::driverIdentity(platform::make<driver::KernelInformation>()));
  }

  static simulator::Options options() {
    simulator::Options o;
    o.moving = false;
    return o;
  }

  host::Ref<host::IDDDataModel> driver;
  simulator::Transmitter device;
  transport::InProcessTransport wire;
  refhost::Session session;
  hostcomm::SessionHost host;
  connection::ConnectedDevice connected;
};

void fullUpload(benchmark::State& state) {
  UploadRig rig;
  const connection::ReadPlan plan = rig.connected.planner().everything();
  const connection::LineFigures naive = rig.connected.planner().naive();
  std::size_t stored = 0;
  for (auto _ : state) {
    const connection::ReadReport report = rig.connected.upload();
    stored = report.stored.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["planned_transactions"] = static_cast<double>(plan.figures.transactions);
  state.counters["naive_transactions"] = static_cast<double>(naive.transactions);
  state.counters["planned_bytes"] =
      static_cast<double>(plan.figures.requestBytes + plan.figures.replyBytes);
  state.counters["naive_bytes"] = static_cast<double>(naive.requestBytes + naive.replyBytes);
  state.counters["planned_line_s"] = plan.figures.seconds;
  state.counters["naive_line_s"] = naive.seconds;
  state.counters["values_stored"] = static_cast<double>(stored);
}
BENCHMARK(fullUpload)
    ->Name("Wire/full upload (planned vs naive, 1200 bit/s)")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
