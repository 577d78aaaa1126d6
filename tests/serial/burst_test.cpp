// A device in burst mode on a serial line and behind a HART-IP server: the line as it carries the
// burst frames, and the connected host reading, writing and running a method meanwhile.

#include <gtest/gtest.h>

#include <memory>

#include "app/answers_dialog.h"
#include "app/method_run.h"
#include "connection/connected_device.h"
#include "connection/device_link.h"
#include "driver/dd_data_model.h"
#include "hart/status.h"
#include "tests/connection/fixture.h"
#include "tests/serial/line.h"
#include "transport/hart_ip_server.h"
#include "transport/serial_master.h"
#include "transport/serial_server.h"

namespace {

using namespace std::chrono_literals;
using connection_test::Rig;
using platform::Variant;

const hart::Address kDevice = hart::Address::unique(17, 149, 304113);

simulator::Transmitter::Values bursting(int command) {
  return Rig::with({{"burst_command_number", Variant::i2(static_cast<std::int16_t>(command))},
                    {"burst_mode_select", Variant::i2(1)}});
}

TEST(BurstLine, BurstFramesOneAfterAnotherWithTheMastersRequestsInTheGaps) {
  const host::Ref<host::IDDDataModel> driver = platform::make<driver::DDDataModel>();
  simulator::Transmitter device(driver, bursting(1), connection_test::still());
  auto line = serial_test::line(3);
  ASSERT_TRUE(line);
  transport::SerialServer server(device, line->paths()[1], {});
  ASSERT_TRUE(server.start());
  serial_test::Tap listener(line->paths()[2]);
  auto master = transport::SerialMaster::open(line->paths()[0], {});
  ASSERT_TRUE(master) << master.error().message;

  // Requests between the bursts, each answered by its own reply.
  for (int command : {13, 0, 12}) {
    const hart::Address to = command == 0 ? hart::Address::polling(0) : kDevice;
    const hart::Frame request{hart::FrameType::Request, to, static_cast<std::uint8_t>(command), {}};
    hart::Result<hart::Bytes> reply =
        (*master)->exchange(hart::encodeFrame(request).value(), 2000ms);
    ASSERT_TRUE(reply) << reply.error().message;
    hart::Result<hart::Frame> frame = hart::decodeFrame(*reply);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(hart::matchReply(*frame, request)) << command;
    EXPECT_TRUE(frame->address.burst) << "a reply of a device in burst mode says so";
  }
  // Then the bursts go on, as the master hears.
  std::size_t heard = 0;
  const transport::Clock::time_point until = transport::Clock::now() + 10s;
  while (heard < 3 && transport::Clock::now() < until) {
    hart::Result<std::vector<hart::Bytes>> frames = (*master)->bursts(until);
    ASSERT_TRUE(frames) << frames.error().message;
    heard += frames->size();
  }
  EXPECT_GE(heard, 3u);
  server.stop();

  // The line: burst frames with alternating master bits, the requests and their replies, every
  // frame whole.
  std::vector<hart::Frame> frames;
  while (std::optional<serial_test::Heard> h = listener.next(300ms)) {
    ASSERT_TRUE(h->reception.frame) << h->reception.frame.error().message;
    frames.push_back(*h->reception.frame);
  }
  int requests = 0, replies = 0, bursts = 0;
  std::optional<bool> lastMaster;
  for (const hart::Frame& f : frames) {
    requests += f.type == hart::FrameType::Request;
    replies += f.type == hart::FrameType::Reply;
    if (f.type != hart::FrameType::Burst) continue;
    ++bursts;
    EXPECT_TRUE(f.address.sameDevice(kDevice));
    EXPECT_TRUE(f.address.burst);
    EXPECT_EQ(f.command, 1);
    if (lastMaster) {
      EXPECT_NE(f.address.primaryMaster, *lastMaster);
    }
    lastMaster = f.address.primaryMaster;
  }
  EXPECT_EQ(requests, 3);
  EXPECT_EQ(replies, 3);
  EXPECT_GE(bursts, 3);
}

// The device in burst mode behind a serial line or a HART-IP server, and the host connected to it.
class WhileBursting : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    driver = platform::make<driver::DDDataModel>();
    device =
        std::make_unique<simulator::Transmitter>(driver, bursting(3), connection_test::still());
    std::string url;
    if (std::string(GetParam()) == "serial") {
      line = serial_test::line(2);
      ASSERT_TRUE(line);
      serial = std::make_unique<transport::SerialServer>(*device, line->paths()[1],
                                                         transport::SerialServerOptions{});
      ASSERT_TRUE(serial->start());
      url = "serial:" + line->paths()[0];
    } else {
      transport::ServerOptions options;
      options.port = 0;
      options.burstPeriod = 20ms;
      hartIp = std::make_unique<transport::HartIpServer>(*device, options);
      ASSERT_TRUE(hartIp->start());
      url = "hart-ip://127.0.0.1:" + std::to_string(hartIp->port());
    }
    link = std::make_unique<connection::DeviceLink>(connection::parseDeviceUrl(url).value(),
                                                    connection::DeviceLink::Simulated{},
                                                    connection::LinkOptions{});
    session = std::make_unique<refhost::Session>(driver);
    Rig::prepare(*session);
    host = std::make_unique<hostcomm::SessionHost>(*session);
    connection::ConnectOptions options;
    options.retry.timeout = 2000ms;  // the sanitized simulator on a busy machine
    connected = std::make_unique<connection::ConnectedDevice>(*host, link->transport(), options);
    connected->forgetDeviceValues();
    connected->identify(connection_test::driverIdentity());
  }

  host::Ref<host::IDDDataModel> driver;
  std::unique_ptr<simulator::Transmitter> device;
  std::unique_ptr<transport::PtyLine> line;
  std::unique_ptr<transport::SerialServer> serial;
  std::unique_ptr<transport::HartIpServer> hartIp;
  std::unique_ptr<connection::DeviceLink> link;
  std::unique_ptr<refhost::Session> session;
  std::unique_ptr<hostcomm::SessionHost> host;
  std::unique_ptr<connection::ConnectedDevice> connected;
};

TEST_P(WhileBursting, TheHostReadsWritesAndRunsAMethod) {
  EXPECT_EQ(connected->burstMode(), std::optional<bool>(true));

  const connection::ReadReport read = connected->read({"tag", "manu_temperature_offset"});
  EXPECT_TRUE(read.unknown.empty());
  EXPECT_EQ(session->value("tag").asString(), "TURB-101");

  const connection::WriteReport written = connected->write("manu_temperature_offset", "1.5");
  EXPECT_TRUE(written.sent.accepted) << written.sent.response();
  EXPECT_EQ(device->value("manu_temperature_offset").toDouble(), 1.5);

  ddhost::AnswersDialog dialog(
      ddhost::parseAnswers(R"(["acknowledge", "4mA", "acknowledge", "End", "acknowledge"])",
                           "answers"),
      "answers");
  ddhost::RunLog log(nullptr, false);
  ddhost::RunHost runHost(*session, connected.get(), dialog, log, "en", 2457);
  const ddhost::RunEnding ending = ddhost::runMethod(*session, "loop_test", runHost);
  EXPECT_EQ(ending.exitCode, 0) << ending.reason << log.events().dump(1);
  EXPECT_EQ(device->deviceStatus() & hart::device_status::kLoopCurrentFixed, 0);

  // The burst frames, told apart from the replies: what they bring is stored, the value of the
  // moment once the frames sent before it have been taken.
  device->setValue("meas_analog_value", Variant::r4(12.5f));
  const transport::Clock::time_point until = transport::Clock::now() + 10s;
  std::size_t heard = 0;
  while (session->value("meas_analog_value").toDouble() != 12.5 &&
         transport::Clock::now() < until) {
    hart::Result<std::vector<connection::Burst>> bursts = connected->awaitBursts(until);
    ASSERT_TRUE(bursts) << bursts.error().message;
    for (const connection::Burst& burst : *bursts) EXPECT_EQ(burst.command.number, 3);
    heard += bursts->size();
  }
  EXPECT_GT(heard, 0u);
  EXPECT_EQ(session->value("meas_analog_value").toDouble(), 12.5);
}

TEST_P(WhileBursting, ReadShowsBurstModeAndTheCommandItBursts) {
  const connection::ReadReport report =
      connected->read({"burst_mode_select", "burst_command_number"});
  EXPECT_TRUE(report.unknown.empty()) << report.unknown.front().second;
  EXPECT_EQ(session->value("burst_mode_select").toDouble(), 1);
  EXPECT_EQ(session->value("burst_command_number").toDouble(), 3);

  const connection::WriteReport off = connected->write("burst_mode_select", "Off");
  EXPECT_TRUE(off.sent.accepted) << off.sent.response();
  EXPECT_EQ(connected->burstMode(), std::optional<bool>(false));
  EXPECT_EQ(session->value("burst_mode_select").toDouble(), 0);
}

INSTANTIATE_TEST_SUITE_P(Links, WhileBursting, ::testing::Values("serial", "hart-ip"),
                         [](const auto& info) {
                           return std::string(info.param) == "serial" ? "Serial" : "HartIp";
                         });

TEST(NotBursting, ReadSaysWhyTheBurstCommandStaysUnknown) {
  Rig rig;
  rig.identify();
  const connection::ReadReport report =
      rig.connected.read({"burst_mode_select", "burst_command_number"});
  EXPECT_EQ(report.stored, std::vector<std::string>{"burst_mode_select"});
  EXPECT_EQ(rig.held("burst_mode_select").toDouble(), 0);
  ASSERT_EQ(report.unknown.size(), 1u);
  EXPECT_EQ(report.unknown[0].first, "burst_command_number");
  EXPECT_NE(report.unknown[0].second.find("not in burst mode"), std::string::npos);
  EXPECT_TRUE(rig.held("burst_command_number").isEmpty()) << "the host's own value is forgotten";
}

}  // namespace
