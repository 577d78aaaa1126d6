// The wire: every transaction of the description encoded into a request frame and its reply
// decoded, per second; and round trips through the HART-IP server on loopback with one and with
// several clients.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "app/default_values.h"
#include "bench/device.h"
#include "driver/dd_data_model.h"
#include "hart/frame.h"
#include "hostcomm/address.h"
#include "hostcomm/codec.h"
#include "hostcomm/session_host.h"
#include "simulator/transmitter.h"
#include "transport/hart_ip_client.h"
#include "transport/hart_ip_server.h"

namespace bench {
namespace {

using transport::Milliseconds;

simulator::Options stillDevice() {
  simulator::Options options;
  options.moving = false;
  return options;
}

// Every transaction of every command of the default device, laid out once, with the request
// frame the host sends and the reply frame the simulated transmitter gives to it. Transactions
// the device does not answer (as while it restarts) are left out.
class Transactions {
 public:
  struct One {
    hostcomm::TransactionLayout layout;
    hart::Address address;
    hostcomm::Data request;
    hart::Frame requestFrame;
    hart::Bytes reply;
  };

  Transactions()
      : session_(defaultDevice()),
        host_(*session_),
        device_(platform::make<driver::DDDataModel>(), ddhost::defaultValues().entries(),
                stillDevice()) {
    const hart::Address unique = hostcomm::uniqueAddress(host_).value();
    for (const hostcomm::CommandInfo& command : host_.commands()) {
      for (hostcomm::TransactionLayout& layout : host_.layouts(command)) {
        if (!layout.request) continue;
        One one{std::move(layout),
                command.number == 0 ? hart::Address::polling(0) : unique,
                {},
                {},
                {}};
        auto request = hostcomm::encode(*one.layout.request, host_);
        if (!request) continue;
        one.request = std::move(*request);
        one.requestFrame = {hart::FrameType::Request, one.address,
                            static_cast<std::uint8_t>(command.number), one.request.bytes};
        transport::Answer answer = device_.answer(hart::encodeFrame(one.requestFrame).value());
        if (!answer.frame) continue;
        one.reply = std::move(*answer.frame);
        all_.push_back(std::move(one));
      }
    }
  }

  const std::vector<One>& all() const { return all_; }
  hostcomm::SessionHost& host() { return host_; }

 private:
  std::unique_ptr<refhost::Session> session_;
  hostcomm::SessionHost host_;
  simulator::Transmitter device_;
  std::vector<One> all_;
};

void encodeEveryTransaction(benchmark::State& state) {
  Transactions transactions;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (const Transactions::One& one : transactions.all()) {
      auto data = hostcomm::encode(*one.layout.request, transactions.host());
      auto frame = hart::encodeFrame({hart::FrameType::Request, one.address,
                                      static_cast<std::uint8_t>(one.layout.number), data->bytes});
      bytes += static_cast<std::int64_t>(frame->size());
      benchmark::DoNotOptimize(frame);
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(transactions.all().size()));
  state.SetBytesProcessed(bytes);
  state.counters["transactions"] = static_cast<double>(transactions.all().size());
}
BENCHMARK(encodeEveryTransaction)->Name("Wire/encode every request frame");

void decodeEveryTransaction(benchmark::State& state) {
  Transactions transactions;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (const Transactions::One& one : transactions.all()) {
      auto frame = hart::decodeFrame(one.reply);
      auto status = hart::matchReply(*frame, one.requestFrame);
      auto reply = hostcomm::decodeReply(one.layout, frame->data, one.request);
      bytes += static_cast<std::int64_t>(one.reply.size());
      benchmark::DoNotOptimize(status);
      benchmark::DoNotOptimize(reply);
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(transactions.all().size()));
  state.SetBytesProcessed(bytes);
}
BENCHMARK(decodeEveryTransaction)->Name("Wire/decode every reply frame");

// One server in front of the simulated transmitter for every client thread, on a free port of
// the loopback interface; it stops when the program ends.
transport::HartIpServer& loopbackServer() {
  struct Served {
    simulator::Transmitter device{platform::make<driver::DDDataModel>(),
                                  ddhost::defaultValues().entries(), stillDevice()};
    transport::HartIpServer server{device, [] {
                                     transport::ServerOptions options;
                                     options.port = 0;
                                     return options;
                                   }()};
    Served() {
      if (!server.start()) throw std::runtime_error("the HART-IP server cannot listen on loopback");
    }
  };
  static Served served;
  return served.server;
}

// Command 0 at polling address 0, over a HART-IP session of this thread's own.
void hartIpRoundTrips(benchmark::State& state) {
  transport::HartIpOptions options;
  options.port = loopbackServer().port();
  auto client = transport::HartIpClient::open(options);
  if (!client) {
    state.SkipWithError("no HART-IP session");
    return;
  }
  const hart::Bytes poll =
      hart::encodeFrame({hart::FrameType::Request, hart::Address::polling(0), 0, {}}).value();
  for (auto _ : state) {
    auto reply = (*client)->exchange(poll, Milliseconds(2000));
    if (!reply) {
      state.SkipWithError("no reply");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(hartIpRoundTrips)
    ->Name("Wire/HART-IP round trips over TCP")
    ->Threads(1)
    ->Threads(4)
    ->UseRealTime();

}  // namespace
}  // namespace bench
