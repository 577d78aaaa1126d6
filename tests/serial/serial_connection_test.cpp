// The connected host over a serial line: the device URL "serial:PATH", the simulated transmitter
// on the other end of a line of pseudo-terminals, damaged frames retried and reported.

#include <gtest/gtest.h>

#include "connection/connected_device.h"
#include "connection/device_link.h"
#include "driver/dd_data_model.h"
#include "tests/connection/fixture.h"
#include "tests/serial/line.h"
#include "transport/serial_master.h"
#include "transport/serial_server.h"

namespace {

using namespace std::chrono_literals;
using connection_test::Rig;
using serial_test::FlaggingPort;
using transport::Milliseconds;

// The host's side: a session prepared with the default configuration.
struct Host {
  explicit Host(const host::Ref<host::IDDDataModel>& driver) : session(driver), host(session) {
    Rig::prepare(session);
  }
  refhost::Session session;
  hostcomm::SessionHost host;
};

connection::ConnectOptions patient(int retries = 3) {
  connection::ConnectOptions options;
  options.retry.timeout = 2000ms;  // the sanitized simulator on a busy machine, not RT1
  options.retry.retries = retries;
  return options;
}

TEST(SerialUrl, IdentifiesUploadsAndWritesAsInProcess) {
  Rig inProcess;
  inProcess.identify();
  const connection::ReadReport expected = inProcess.connected.upload();

  auto line = serial_test::line(3);
  ASSERT_TRUE(line);
  // A device that asks for more preambles than the five the host starts with.
  simulator::Transmitter device(inProcess.driver,
                                Rig::with({{"request_preambles", platform::Variant::i2(7)}}),
                                connection_test::still());
  transport::SerialServer server(device, line->paths()[1], {});
  ASSERT_TRUE(server.start());
  serial_test::Tap listener(line->paths()[2]);

  const connection::DeviceUrl url =
      connection::parseDeviceUrl("serial:" + line->paths()[0]).value();
  connection::DeviceLink link(url, {}, connection::LinkOptions{});
  ASSERT_FALSE(link.limits().empty());
  EXPECT_NE(link.limits().front().find(line->paths()[0] + " keeps no parity"), std::string::npos);
  EXPECT_EQ(connection::defaultReplyTimeout(url, {}), 303ms);

  Host host(inProcess.driver);
  connection::ConnectedDevice connected(host.host, link.transport(), patient());
  connected.forgetDeviceValues();
  const connection::DeviceIdentity& identity =
      connected.identify(connection_test::driverIdentity());
  EXPECT_EQ(identity.deviceId, 304113u);
  const connection::ReadReport report = connected.upload();
  for (std::size_t preambles : {5, 5, 7}) {  // command 0, its reply, the first read
    std::optional<serial_test::Heard> heard = listener.next();
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->reception.preambles, preambles);
  }
  EXPECT_EQ(report.stored, expected.stored);
  EXPECT_EQ(report.unknown, expected.unknown);

  const connection::WriteReport written = connected.write("manu_temperature_offset", "1.5");
  EXPECT_TRUE(written.sent.accepted) << written.sent.response();
  EXPECT_EQ(device.value("manu_temperature_offset").toDouble(), 1.5);
  EXPECT_EQ(connected.link().lastAttempts().attempts, 1);
}

TEST(SerialUrl, APortThatCannotBeOpened) {
  const connection::DeviceUrl url = connection::parseDeviceUrl("serial:/nonexistent/tty").value();
  try {
    connection::DeviceLink link(url, {}, connection::LinkOptions{});
    ADD_FAILURE() << "opened a port that does not exist";
  } catch (const connection::DeviceError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot open serial:/nonexistent/tty"), std::string::npos)
        << e.what();
  }
}

TEST(SerialLine, DamagedFramesAreRetriedThenReported) {
  const host::Ref<host::IDDDataModel> driver = platform::make<driver::DDDataModel>();
  simulator::Transmitter device(driver, connection_test::defaults(), connection_test::still());
  constexpr std::uint8_t kReadMessage = 12;  // the command byte of the request and its reply
  struct Case {
    const char* what;
    int damagedRequests;  // characters 0C the device's port flags with a parity error
    int damagedReplies;   // the same at the host's port
    int corruptReplies;   // replies the device sends with a wrong check byte
    const char* error;    // empty: read after the retries
  };
  const Case cases[] = {
      {"a request damaged once", 1, 0, 0, ""},
      {"a reply damaged once", 0, 1, 0, ""},
      {"every request damaged", 99, 0, 0,
       "the device reports a communication error (vertical parity error) after 4 attempts"},
      {"every reply damaged", 0, 99, 0, "unreadable reply (the reply: a parity error in byte 7"},
      {"every reply with a wrong check byte", 0, 0, 4, "unreadable reply (the reply: check byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto line = serial_test::line(2);
    ASSERT_TRUE(line);
    transport::SerialServer server(
        device,
        std::make_unique<FlaggingPort>(serial_test::port(line->paths()[1]), kReadMessage,
                                       c.damagedRequests),
        {});
    ASSERT_TRUE(server.start());
    transport::SerialMaster master(
        std::make_unique<FlaggingPort>(serial_test::port(line->paths()[0]), kReadMessage,
                                       c.damagedReplies),
        {});
    Host host(driver);
    connection::ConnectedDevice connected(host.host, master, patient());
    connected.identify(connection_test::driverIdentity());
    simulator::Faults faults;
    faults.corrupt = c.corruptReplies;
    device.setFaults(faults);
    try {
      const connection::ReadReport read = connected.read({"message"});
      EXPECT_EQ(*c.error, '\0') << "read despite " << c.what;
      EXPECT_EQ(read.stored, std::vector<std::string>{"message"});
      EXPECT_EQ(connected.link().lastAttempts().attempts, 2);
    } catch (const connection::DeviceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      EXPECT_NE(*c.error, '\0') << e.what();
      EXPECT_NE(std::string(e.what()).find("read_message (command 12)"), std::string::npos);
      EXPECT_EQ(connected.link().lastAttempts().attempts, 4);
    }
  }
}

}  // namespace
