// Three simulated transmitters on one multi-drop loop, polled on a serial line and reached
// behind one HART-IP server.

#include "transport/multidrop.h"

#include <gtest/gtest.h>

#include <map>

#include "connection/connected_device.h"
#include "connection/device_link.h"
#include "driver/dd_data_model.h"
#include "hart/numbers.h"
#include "hart/status.h"
#include "simulator/multidrop.h"
#include "tests/connection/fixture.h"
#include "tests/serial/line.h"
#include "transport/hart_ip_server.h"
#include "transport/serial_master.h"
#include "transport/serial_server.h"

namespace {

using namespace std::chrono_literals;
namespace status = hart::device_status;

class Loop : public ::testing::Test {
 protected:
  Loop()
      : driver(platform::make<driver::DDDataModel>()),
        devices(simulator::multidropLoop(driver, connection_test::defaults(),
                                         connection_test::still(), 3)),
        loop(pointers(devices)) {}

  static std::vector<transport::Responder*> pointers(
      const std::vector<std::unique_ptr<simulator::Transmitter>>& all) {
    std::vector<transport::Responder*> out;
    for (const auto& device : all) out.push_back(device.get());
    return out;
  }

  host::Ref<host::IDDDataModel> driver;
  std::vector<std::unique_ptr<simulator::Transmitter>> devices;
  transport::Multidrop loop;
};

// Command 0 at every polling address 0 to 15 on the line: the device id found at each.
std::map<int, std::uint32_t> scan(transport::SerialMaster& master) {
  std::map<int, std::uint32_t> found;
  for (std::uint8_t address = 0; address <= 15; ++address) {
    SCOPED_TRACE(static_cast<int>(address));
    const hart::Bytes poll =
        hart::encodeFrame({hart::FrameType::Request, hart::Address::polling(address), 0, {}})
            .value();
    hart::Result<hart::Bytes> reply = master.exchange(poll, 800ms);
    if (!reply) {
      EXPECT_EQ(reply.error().code, hart::ErrorCode::NoReply) << reply.error().message;
      continue;
    }
    hart::Result<hart::Frame> frame = hart::decodeFrame(*reply);
    EXPECT_TRUE(frame) << frame.error().message;
    if (!frame) continue;
    EXPECT_EQ(frame->type, hart::FrameType::Reply);
    EXPECT_EQ(frame->address.pollingAddress, address);
    EXPECT_GE(frame->data.size(), 14u);
    if (frame->data.size() < 14) continue;
    EXPECT_TRUE(frame->data[1] & status::kLoopCurrentFixed);
    found[address] = hart::readUnsigned(hart::ByteSpan(frame->data).subspan(11, 3));
  }
  return found;
}

// What a listener heard on the line, by kind of frame.
struct Carried {
  int polls = 0;
  int replies = 0;
  std::vector<hart::Frame> bursts;
};

Carried carried(serial_test::Tap& listener, const std::map<int, std::uint32_t>& found) {
  Carried out;
  while (std::optional<serial_test::Heard> heard = listener.next(300ms)) {
    EXPECT_TRUE(heard->reception.frame) << heard->reception.frame.error().message;
    if (!heard->reception.frame) continue;
    const hart::Frame& f = *heard->reception.frame;
    if (f.type == hart::FrameType::Request) ++out.polls;
    if (f.type == hart::FrameType::Burst) out.bursts.push_back(f);
    if (f.type != hart::FrameType::Reply) continue;
    ++out.replies;
    EXPECT_TRUE(found.contains(f.address.pollingAddress)) << int{f.address.pollingAddress};
  }
  return out;
}

const std::map<int, std::uint32_t> kLoop{{1, 304113}, {2, 304114}, {3, 304115}};

TEST_F(Loop, OnASerialLineEachDeviceAnswersAtItsPollingAddressOnly) {
  auto line = serial_test::line(3);
  ASSERT_TRUE(line);
  transport::SerialServer server(loop, line->paths()[1], {});
  ASSERT_TRUE(server.start());
  serial_test::Tap listener(line->paths()[2]);
  auto master = transport::SerialMaster::open(line->paths()[0], {});
  ASSERT_TRUE(master) << master.error().message;

  const std::map<int, std::uint32_t> found = scan(**master);
  EXPECT_EQ(found, kLoop);
  // What the line carried: sixteen polls and three replies, each from its own address.
  const Carried onTheLine = carried(listener, found);
  EXPECT_EQ(onTheLine.polls, 16);
  EXPECT_EQ(onTheLine.replies, 3);
  EXPECT_TRUE(onTheLine.bursts.empty());
}

TEST_F(Loop, OnASerialLineWithOneDeviceBurstingTheScanFindsEveryDevice) {
  devices[1]->setValue("burst_command_number", platform::Variant::i2(1));
  devices[1]->setValue("burst_mode_select", platform::Variant::i2(1));
  auto line = serial_test::line(3);
  ASSERT_TRUE(line);
  transport::SerialServer server(loop, line->paths()[1], {});
  ASSERT_TRUE(server.start());
  serial_test::Tap listener(line->paths()[2]);
  auto master = transport::SerialMaster::open(line->paths()[0], {});
  ASSERT_TRUE(master) << master.error().message;

  const std::map<int, std::uint32_t> found = scan(**master);
  EXPECT_EQ(found, kLoop);
  server.stop();
  const Carried onTheLine = carried(listener, found);
  EXPECT_EQ(onTheLine.polls, 16);
  EXPECT_EQ(onTheLine.replies, 3);
  // Only the device in burst mode burst, from its own long address.
  ASSERT_FALSE(onTheLine.bursts.empty());
  for (const hart::Frame& burst : onTheLine.bursts) {
    EXPECT_TRUE(burst.address.sameDevice(hart::Address::unique(17, 149, 304114)));
    EXPECT_EQ(burst.command, 1);
  }
  // The master heard them too, and kept them apart from the replies.
  hart::Result<std::vector<hart::Bytes>> heard = (*master)->bursts(transport::Clock::now());
  ASSERT_TRUE(heard);
  EXPECT_FALSE(heard->empty());
}

TEST_F(Loop, BehindOneHartIpServerEachDeviceByItsOwnAddresses) {
  transport::ServerOptions serverOptions;
  serverOptions.port = 0;
  transport::HartIpServer server(loop, serverOptions);
  ASSERT_TRUE(server.start());
  const connection::DeviceUrl url =
      connection::parseDeviceUrl("hart-ip://127.0.0.1:" + std::to_string(server.port())).value();
  connection::DeviceLink link(url, {}, connection::LinkOptions{});

  for (std::uint8_t address : {2, 3}) {
    SCOPED_TRACE(static_cast<int>(address));
    refhost::Session session(driver);
    connection_test::Rig::prepare(session);
    hostcomm::SessionHost host(session);
    connection::ConnectOptions options;
    options.pollingAddress = address;
    options.retry.timeout = 2000ms;
    connection::ConnectedDevice connected(host, link.transport(), options);
    connected.forgetDeviceValues();
    EXPECT_EQ(connected.identify(connection_test::driverIdentity()).deviceId,
              304113u + address - 1);
    // Long frames from now on: only the device with that unique id answers.
    connected.read({"tag", "meas_analog_value"});
    EXPECT_EQ(session.value("tag").asString(), simulator::dropTag(address));
    EXPECT_EQ(session.value("meas_analog_value").toDouble(), 4.0);
    EXPECT_TRUE(static_cast<int>(session.value("device_status").toDouble()) &
                status::kLoopCurrentFixed);
  }

  refhost::Session session(driver);
  connection_test::Rig::prepare(session);
  hostcomm::SessionHost host(session);
  connection::ConnectOptions options;
  options.retry.timeout = 300ms;
  options.retry.retries = 0;
  connection::ConnectedDevice nobody(host, link.transport(), options);
  EXPECT_THROW(nobody.identify(connection_test::driverIdentity()), connection::DeviceError);
}

}  // namespace
