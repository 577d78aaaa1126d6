// What the connected host does when the line misbehaves: retries, busy devices, corrupted and
// flagged replies, lost connections, over the in-process wire and over HART-IP.

#include <gtest/gtest.h>

#include "connection/device_link.h"
#include "connection/device_url.h"
#include "tests/connection/fixture.h"
#include "transport/hart_ip_client.h"
#include "transport/hart_ip_server.h"

namespace {

using connection_test::Rig;
using platform::Variant;

TEST(Faults, RetriesThenAClearError) {
  struct Case {
    const char* name;
    simulator::Faults device;
    int commErrors;
    std::optional<int> lostAfter;
    std::size_t frames;  // of command 13
    const char* error;   // empty: the read succeeds
  };
  const auto faults = [](int silent, int busy, int corrupt) {
    simulator::Faults f;
    f.silent = silent;
    f.busy = busy;
    f.corrupt = corrupt;
    return f;
  };
  const Case cases[] = {
      {"no reply twice", faults(2, 0, 0), 0, std::nullopt, 3, ""},
      {"no reply at all", faults(10, 0, 0), 0, std::nullopt, 4,
       "read_tag_descriptor_date (command 13): no reply (no reply within 5 ms) after 4 attempts"},
      {"busy twice", faults(0, 2, 0), 0, std::nullopt, 3, ""},
      {"busy throughout", faults(0, 10, 0), 0, std::nullopt, 6,
       "read_tag_descriptor_date (command 13): the device stayed busy after 6 attempts"},
      {"a corrupted reply", faults(0, 0, 1), 0, std::nullopt, 2, ""},
      {"a communication error", faults(0, 0, 0), 1, std::nullopt, 2, ""},
      {"a communication error each time", faults(0, 0, 0), 9, std::nullopt, 4,
       "the device reports a communication error (vertical parity error"},
      {"the connection lost", faults(0, 0, 0), 0, 0, 1,
       "read_tag_descriptor_date (command 13): the connection to the device is lost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.identify();
    rig.device.setFaults(c.device);
    rig.wire.commErrors = c.commErrors;
    rig.wire.lostAfter = c.lostAfter;
    try {
      const connection::ReadReport report = rig.connected.read({"tag"});
      EXPECT_EQ(*c.error, '\0') << "read without an error";
      EXPECT_EQ(report.stored, std::vector<std::string>{"tag"});
      EXPECT_EQ(rig.held("tag"), Variant::string("TURB-101"));
    } catch (const connection::DeviceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      EXPECT_NE(*c.error, '\0') << e.what();
      EXPECT_TRUE(rig.held("tag").isEmpty());
    }
    EXPECT_EQ(rig.wire.count(13), c.frames);
  }
}

// The real HART-IP client against the server with the simulated transmitter behind it: the
// server going away ends the next read with an error, at once.
TEST(Faults, AServerThatGoesAwayOverHartIp) {
  const host::Ref<host::IDDDataModel> driver = platform::make<driver::DDDataModel>();
  simulator::Transmitter device(driver, connection_test::defaults(), connection_test::still());
  transport::ServerOptions serverOptions;
  serverOptions.port = 0;
  transport::HartIpServer server(device, serverOptions);
  ASSERT_TRUE(server.start());

  const connection::DeviceUrl url =
      connection::parseDeviceUrl("hart-ip://127.0.0.1:" + std::to_string(server.port())).value();
  connection::DeviceLink link(url, {}, transport::Milliseconds(2000));
  refhost::Session session(driver);
  session.prepare();
  hostcomm::SessionHost host(session);
  connection::ConnectOptions options;
  options.retry.timeout = transport::Milliseconds(1000);
  connection::ConnectedDevice connected(host, link.transport(), options);
  connected.identify(connection_test::driverIdentity());
  EXPECT_EQ(connected.read({"tag"}).stored, std::vector<std::string>{"tag"});

  server.stop();
  try {
    connected.read({"message"});
    ADD_FAILURE() << "read from a stopped server";
  } catch (const connection::DeviceError& e) {
    EXPECT_NE(std::string(e.what()).find("read_message (command 12)"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(connected.link().lastAttempts().attempts, 1);
}

TEST(DeviceUrl, EveryKindAndWhatIsRefused) {
  struct Case {
    const char* text;
    const char* shown;  // empty: refused
  };
  const Case cases[] = {
      {"sim", "sim"},
      {"hart-ip://127.0.0.1", "hart-ip://127.0.0.1:5094"},
      {"hart-ip://localhost:20004/", "hart-ip://localhost:20004"},
      {"hart-ip+udp://10.0.0.7:5095", "hart-ip+udp://10.0.0.7:5095"},
      {"hart-ip://[::1]:5094", "hart-ip://[::1]:5094"},
      {"serial:/dev/ttyUSB0", "serial:/dev/ttyUSB0"},
      {"serial:", ""},
      {"hart-ip://::1", ""},
      {"hart-ip://", ""},
      {"hart-ip://host:0", ""},
      {"hart-ip://host:70000", ""},
      {"hart-ip://host:", ""},
      {"hart-ip://us@er:1", ""},
      {"http://127.0.0.1", ""},
      {"SIM", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const hart::Result<connection::DeviceUrl> url = connection::parseDeviceUrl(c.text);
    if (*c.shown == '\0') {
      ASSERT_FALSE(url);
      EXPECT_NE(url.error().message.find("hart-ip://HOST[:PORT]"), std::string::npos);
      continue;
    }
    ASSERT_TRUE(url) << url.error().message;
    EXPECT_EQ(url->text(), c.shown);
  }
}

}  // namespace
