// `ddhost monitor` against a device in burst mode behind a HART-IP server in this process: it
// follows the burst frames without sending, and polls again once they stop.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <sstream>

#include "driver/dd_data_model.h"
#include "tests/connection/fixture.h"
#include "tests/support/ddhost_run.h"
#include "transport/hart_ip_server.h"

namespace {

using connection_test::Rig;
using ddhost_test::has;
using platform::Variant;

// The device, counting the requests that reach it.
class Counted final : public transport::Responder {
 public:
  explicit Counted(simulator::Transmitter& device) : device_(device) {}
  transport::Answer answer(hart::ByteSpan request) override {
    ++requests;
    return device_.answer(request);
  }
  transport::Answer burst() override { return device_.burst(); }
  std::atomic<int> requests{0};

 private:
  simulator::Transmitter& device_;
};

// An output that calls back at the end of every line, with the line.
class Lines : public std::stringbuf {
 public:
  explicit Lines(std::function<void(const std::string&)> each) : each_(std::move(each)) {}

 protected:
  int sync() override {
    const std::string all = str();
    for (std::size_t at; (at = all.find('\n', done_)) != std::string::npos; done_ = at + 1)
      each_(all.substr(done_, at - done_));
    return 0;
  }

 private:
  std::function<void(const std::string&)> each_;
  std::size_t done_ = 0;
};

TEST(MonitorBursts, FollowsTheBurstFramesThenPollsWhenTheyStop) {
  const host::Ref<host::IDDDataModel> driver = platform::make<driver::DDDataModel>();
  simulator::Transmitter device(
      driver,
      Rig::with({{"burst_command_number", Variant::i2(1)}, {"burst_mode_select", Variant::i2(1)}}),
      connection_test::still());
  Counted counted(device);
  transport::ServerOptions options;
  options.port = 0;
  options.burstPeriod = transport::Milliseconds(50);
  transport::HartIpServer server(counted, options);
  ASSERT_TRUE(server.start());

  // After the third line the device leaves burst mode, as command 109 with 0 would make it.
  std::vector<std::string> lines;
  std::vector<int> requestsAt;
  Lines buffer([&](const std::string& line) {
    lines.push_back(line);
    requestsAt.push_back(counted.requests);
    if (lines.size() == 3) device.setValue("burst_mode_select", Variant::i2(0));
  });
  std::ostream out(&buffer);
  const ddhost_test::Result result = ddhost_test::ddhost(
      {"monitor", "--device", "hart-ip://127.0.0.1:" + std::to_string(server.port()), "--count",
       "8", "--interval", "0.1"},
      {"--module", ddhost_test::kModule}, out);
  ASSERT_EQ(result.code, 0) << result.err;
  ASSERT_EQ(lines.size(), 8u) << result.err;

  // Burst frames of command 1 bring the measured value and the status only; a poll brings
  // every dynamic variable.
  const auto polled = [](const std::string& line) { return has(line, "AO1"); };
  EXPECT_FALSE(polled(lines[0])) << lines[0];
  EXPECT_TRUE(has(lines[0], "Meas.value")) << lines[0];
  EXPECT_TRUE(polled(lines.back())) << lines.back();
  EXPECT_EQ(requestsAt[0], requestsAt[2]) << "nothing is sent while the monitor follows bursts";
  EXPECT_TRUE(has(result.err,
                  "the device bursts read_pv (command 1): following its burst "
                  "frames, sending nothing"))
      << result.err;
  EXPECT_TRUE(has(result.err, "no burst frame within 2 s: polling again")) << result.err;
}

}  // namespace
