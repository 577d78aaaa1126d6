// The simulated transmitter behind the HART-IP server, on the loopback interface, read by our
// client and by hand-made messages.

#include "transport/hart_ip_server.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <asio.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app/default_values.h"
#include "driver/dd_data_model.h"
#include "hart/frame.h"
#include "hart/hart_ip.h"
#include "hart/status.h"
#include "hart/subscription.h"
#include "simulator/transmitter.h"
#include "tests/support/child_process.h"
#include "tests/wire/device.h"
#include "transport/hart_ip_client.h"

namespace {

namespace ip = hart::ip;
using hart::ErrorCode;
using transport::Milliseconds;
using transport::Protocol;
using wire_test::hex;

const hart::Bytes kPoll =
    hart::encodeFrame({hart::FrameType::Request, hart::Address::polling(0), 0, {}}).value();

// Waits (a bounded number of short sleeps) for a condition to hold.
template <class Condition>
// Bounded, with room for a loaded machine (a sanitized process's exit alone can take seconds).
bool eventually(Condition condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(Milliseconds(10));
  }
  return condition();
}

class Server : public ::testing::Test {
 protected:
  Server()
      : device(platform::make<driver::DDDataModel>(), ddhost::defaultValues().entries(), still()) {}

  static simulator::Options still() {
    simulator::Options o;
    o.moving = false;
    return o;
  }

  void start(transport::ServerOptions options = {}) {
    options.port = 0;
    server = std::make_unique<transport::HartIpServer>(device, options);
    ASSERT_TRUE(server->start());
  }

  hart::Result<std::unique_ptr<transport::HartIpClient>> client(Protocol protocol,
                                                                std::uint32_t timer = 60000) {
    transport::HartIpOptions o;
    o.port = server->port();
    o.protocol = protocol;
    o.inactivityCloseTimer = timer;
    o.messageTimeout = Milliseconds(2000);
    return transport::HartIpClient::open(o);
  }

  simulator::Transmitter device;
  std::unique_ptr<transport::HartIpServer> server;
};

TEST_F(Server, TwoClientsAtOnceOverTcpAndUdp) {
  start();
  auto tcp = client(Protocol::Tcp);
  auto udp = client(Protocol::Udp);
  ASSERT_TRUE(tcp) << tcp.error().message;
  ASSERT_TRUE(udp) << udp.error().message;
  EXPECT_TRUE(eventually([&] { return server->sessions() == 2; }));
  for (auto* c : {&*tcp, &*udp}) {
    auto reply = (*c)->exchange(kPoll, Milliseconds(2000));
    ASSERT_TRUE(reply) << reply.error().message;
    auto frame = hart::decodeFrame(*reply);
    ASSERT_TRUE(frame);
    ASSERT_EQ(hart::ByteSpan(frame->data).subspan(2).size(), 12u);
    EXPECT_EQ(frame->data[3], 17);  // manufacturer id
  }
  (*tcp)->close();
  (*udp)->close();
  EXPECT_TRUE(eventually([&] { return server->sessions() == 0; }));
}

TEST_F(Server, RefusesASessionBeyondItsLimitAndAdjustsTheTimer) {
  transport::ServerOptions options;
  options.maxSessions = 1;
  options.maxInactivityTimer = 30000;
  start(options);
  auto first = client(Protocol::Tcp, 90000);
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)->inactivityCloseTimer(), 30000u);
  EXPECT_FALSE((*first)->warning().empty());
  auto second = client(Protocol::Udp);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().code, ErrorCode::SessionRefused);
}

TEST_F(Server, ASilentDeviceSendsNothing) {
  start();
  auto c = client(Protocol::Udp);
  ASSERT_TRUE(c);
  simulator::Faults faults;
  faults.silent = 1;
  device.setFaults(faults);
  auto reply = (*c)->exchange(kPoll, Milliseconds(100));
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().code, ErrorCode::NoReply);
  EXPECT_TRUE((*c)->exchange(kPoll, Milliseconds(2000)));
}

TEST_F(Server, ALateReplyIsSkippedByTheNextExchange) {
  start();
  auto c = client(Protocol::Tcp);
  ASSERT_TRUE(c);
  simulator::Faults faults;
  faults.delay = Milliseconds(200);
  device.setFaults(faults);
  auto late = (*c)->exchange(kPoll, Milliseconds(50));
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error().code, ErrorCode::NoReply);
  device.setFaults({});
  const hart::Bytes readPv =
      hart::encodeFrame({hart::FrameType::Request, hart::Address::unique(17, 149, 304113), 1, {}})
          .value();
  std::this_thread::sleep_for(Milliseconds(250));  // the late reply to command 0 arrives now
  auto reply = (*c)->exchange(readPv, Milliseconds(2000));
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(hart::decodeFrame(*reply)->command, 1);
}

// A raw TCP peer: messages written by hand, answers read back.
class RawTcp {
 public:
  explicit RawTcp(std::uint16_t port) : socket_(io_) {
    socket_.connect({asio::ip::make_address("127.0.0.1"), port});
  }
  void send(const hart::Bytes& bytes) { asio::write(socket_, asio::buffer(bytes)); }
  // The next message, or nothing when the server closed the connection.
  std::optional<ip::Message> receive() {
    std::array<std::uint8_t, 8> header{};
    std::error_code ec;
    asio::read(socket_, asio::buffer(header), ec);
    if (ec) return std::nullopt;
    const std::size_t count = header[6] << 8 | header[7];
    hart::Bytes all(header.begin(), header.end());
    all.resize(count);
    asio::read(socket_, asio::buffer(all.data() + 8, count - 8), ec);
    if (ec) return std::nullopt;
    return ip::decodeMessage(all).value();
  }

 private:
  asio::io_context io_;
  asio::ip::tcp::socket socket_;
};

hart::Bytes request(ip::MessageId id, std::uint16_t sequence, const hart::Bytes& body = {}) {
  return ip::encodeMessage({ip::kVersion, ip::MessageType::Request, id, 0, sequence, 0}, body)
      .value();
}

TEST_F(Server, AMalformedMessageIsAnsweredAndTheSessionGoesOn) {
  start();
  RawTcp raw(server->port());
  raw.send(request(ip::MessageId::TokenPassingPdu, 1, kPoll));  // before the session
  auto early = raw.receive();
  ASSERT_TRUE(early);
  EXPECT_EQ(early->header.type, ip::MessageType::Error);

  raw.send(request(ip::MessageId::SessionInitiate, 2, hex("01 00 00 EA 60")));
  auto opened = raw.receive();
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->header.type, ip::MessageType::Response);
  EXPECT_EQ(opened->header.status, 0);
  EXPECT_EQ(opened->header.sequence, 2);
  EXPECT_EQ(opened->body, hex("01 00 00 EA 60"));

  struct Case {
    const char* what;
    const char* bytes;
    std::uint8_t status;
  };
  const Case malformed[] = {
      {"version 2", "02 00 02 00 00 03 00 08", ip::session_status::kVersionNotSupported},
      {"message id 9", "01 00 09 00 00 04 00 08", hart::response::kInvalidSelection},
      {"a second session initiate", "01 00 00 00 00 05 00 0A 01 00",
       ip::session_status::kSessionExists},
  };
  for (const Case& c : malformed) {
    raw.send(hex(c.bytes));
    auto answer = raw.receive();
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(answer->header.status, c.status) << c.what;
  }
  raw.send(request(ip::MessageId::TokenPassingPdu, 6, kPoll));
  auto reply = raw.receive();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->header.type, ip::MessageType::Response);
  EXPECT_EQ(reply->header.sequence, 6);
  EXPECT_EQ(hart::decodeFrame(reply->body)->command, 0);

  raw.send(request(ip::MessageId::SessionClose, 7));
  auto closed = raw.receive();
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->header.id, ip::MessageId::SessionClose);
  EXPECT_FALSE(raw.receive());  // and the connection ends
}

TEST_F(Server, TheInactivityTimerClosesAnIdleSession) {
  start();
  RawTcp raw(server->port());
  raw.send(request(ip::MessageId::SessionInitiate, 0, hex("01 00 00 00 64")));  // 100 ms
  ASSERT_TRUE(raw.receive());
  EXPECT_TRUE(eventually([&] { return server->sessions() == 1; }));
  EXPECT_FALSE(raw.receive());  // closed by the server after 100 ms
  EXPECT_TRUE(eventually([&] { return server->sessions() == 0; }));

  // A client that keeps it alive keeps it.
  auto c = client(Protocol::Udp, 100);
  ASSERT_TRUE(c);
  std::this_thread::sleep_for(Milliseconds(300));
  EXPECT_TRUE((*c)->exchange(kPoll, Milliseconds(2000)));
}

// --- burst mode: publish messages ---

const hart::Address kDevice = hart::Address::unique(17, 149, 304113);

hart::Bytes pdu(std::uint16_t sequence, const hart::Frame& frame) {
  return request(ip::MessageId::TokenPassingPdu, sequence, hart::encodeFrame(frame).value());
}

hart::Bytes subscribe(std::uint16_t sequence, std::uint16_t flags,
                      std::optional<hart::Address> device = std::nullopt) {
  return pdu(sequence, ip::subscriptionRequest({device, flags}));
}

// A raw session: initiated, then whatever the test sends.
std::unique_ptr<RawTcp> session(std::uint16_t port) {
  auto raw = std::make_unique<RawTcp>(port);
  raw->send(request(ip::MessageId::SessionInitiate, 0, hex("01 00 00 EA 60")));
  EXPECT_TRUE(raw->receive());
  return raw;
}

// The next message that is not a publish message.
std::optional<ip::Message> answerOn(RawTcp& raw) {
  for (int i = 0; i < 1000; ++i) {
    std::optional<ip::Message> m = raw.receive();
    if (!m || m->header.type != ip::MessageType::Publish) return m;
  }
  return std::nullopt;
}

class Publishing : public Server {
 protected:
  void SetUp() override {
    device.setValue("burst_command_number", platform::Variant::i2(1));
    device.setValue("burst_mode_select", platform::Variant::i2(1));
    transport::ServerOptions options;
    options.burstPeriod = Milliseconds(20);
    start(options);
  }
};

TEST_F(Publishing, OnlyTheSessionsThatSubscribedGetPublishMessages) {
  auto quiet = session(server->port());
  auto listening = session(server->port());
  listening->send(subscribe(1, ip::subscription::kBurstMessages));
  auto confirmed = listening->receive();
  ASSERT_TRUE(confirmed);
  EXPECT_EQ(confirmed->header.type, ip::MessageType::Response);
  EXPECT_EQ(confirmed->header.sequence, 1);
  EXPECT_EQ(hart::decodeFrame(confirmed->body)->data[0], 0);
  for (std::uint16_t n = 0; n < 3; ++n) {
    auto published = listening->receive();
    ASSERT_TRUE(published);
    EXPECT_EQ(published->header.type, ip::MessageType::Publish);
    EXPECT_EQ(published->header.id, ip::MessageId::TokenPassingPdu);
    EXPECT_EQ(published->header.sequence, n);
    hart::Result<hart::Frame> frame = hart::decodeFrame(published->body);
    ASSERT_TRUE(frame) << frame.error().message;
    EXPECT_EQ(frame->type, hart::FrameType::Burst);
    EXPECT_TRUE(frame->address.sameDevice(kDevice));
    EXPECT_EQ(frame->command, 1);
  }
  // The other session's next message is the answer to its own request: nothing was published
  // to it meanwhile.
  quiet->send(request(ip::MessageId::KeepAlive, 9));
  auto answer = quiet->receive();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->header.type, ip::MessageType::Response);
  EXPECT_EQ(answer->header.sequence, 9);
  // And a client that knows nothing of publishing works as ever.
  auto plain = client(Protocol::Udp);
  ASSERT_TRUE(plain);
  auto reply = (*plain)->exchange(kPoll, Milliseconds(2000));
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_TRUE(hart::decodeFrame(*reply)->address.burst);  // the device says it bursts
}

TEST_F(Publishing, TheServerAnswersTheSubscriptionItself) {
  auto raw = session(server->port());
  device.answer(kPoll);
  const int before = device.lastExchange().command;
  struct Case {
    const char* title;
    hart::Bytes message;
    std::uint8_t code;
    std::optional<std::uint16_t> flags;  // as taken
  };
  const Case cases[] = {
      {"burst messages and event notifications", subscribe(1, 0x0003), hart::response::kWarning,
       0x0001},
      {"nothing", subscribe(2, 0), hart::response::kSuccess, 0x0000},
      {"too few data bytes",
       pdu(3, {hart::FrameType::Request, hart::Address::unique(0, 0, 0), 31, hex("02 15 00")}),
       hart::response::kTooFewDataBytes, std::nullopt},
  };
  for (const Case& c : cases) {
    raw->send(c.message);
    auto answer = answerOn(*raw);
    ASSERT_TRUE(answer) << c.title;
    EXPECT_EQ(answer->header.type, ip::MessageType::Response) << c.title;
    hart::Result<hart::Frame> reply = hart::decodeFrame(answer->body);
    ASSERT_TRUE(reply) << c.title;
    EXPECT_EQ(reply->command, ip::kExtendedCommand) << c.title;
    EXPECT_EQ(reply->data.at(0), c.code) << c.title;
    hart::Result<ip::Subscription> taken = ip::decodeSubscriptionReply(*reply);
    EXPECT_EQ(taken ? std::optional<std::uint16_t>(taken->flags) : std::nullopt, c.flags)
        << c.title;
  }
  EXPECT_EQ(device.lastExchange().command, before) << "the device never saw command 533";
  // Subscribed to nothing at last: once what was on its way has come, nothing more.
  raw->send(request(ip::MessageId::KeepAlive, 4));
  EXPECT_EQ(answerOn(*raw)->header.sequence, 4);
  std::this_thread::sleep_for(Milliseconds(100));  // five burst periods
  raw->send(request(ip::MessageId::KeepAlive, 5));
  auto last = raw->receive();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->header.type, ip::MessageType::Response);
  EXPECT_EQ(last->header.sequence, 5);
}

TEST_F(Publishing, ASubscriptionForAnotherDeviceGetsNothingOfThisOne) {
  auto raw = session(server->port());
  raw->send(subscribe(1, ip::subscription::kBurstMessages, hart::Address::unique(17, 149, 1)));
  ASSERT_EQ(raw->receive()->header.sequence, 1);
  std::this_thread::sleep_for(Milliseconds(100));  // five burst periods
  raw->send(request(ip::MessageId::KeepAlive, 2));
  auto answer = raw->receive();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->header.type, ip::MessageType::Response);
  EXPECT_EQ(answer->header.sequence, 2);
}

TEST_F(Publishing, OurClientSubscribesAndStillMatchesItsReplies) {
  for (Protocol protocol : {Protocol::Tcp, Protocol::Udp}) {
    SCOPED_TRACE(protocol == Protocol::Tcp ? "tcp" : "udp");
    auto c = client(protocol);
    ASSERT_TRUE(c) << c.error().message;
    EXPECT_TRUE((*c)->bursts(transport::Clock::now())->empty()) << "before it asked";
    ASSERT_TRUE((*c)->receiveBursts());
    std::size_t heard = 0;
    for (int i = 0; i < 5; ++i) {
      auto reply = (*c)->exchange(kPoll, Milliseconds(2000));
      ASSERT_TRUE(reply) << reply.error().message;
      EXPECT_EQ(hart::decodeFrame(*reply)->type, hart::FrameType::Reply);
      auto frames = (*c)->bursts(transport::Clock::now() + Milliseconds(2000));
      ASSERT_TRUE(frames) << frames.error().message;
      for (const hart::Bytes& bytes : *frames)
        EXPECT_EQ(hart::decodeFrame(bytes)->type, hart::FrameType::Burst);
      heard += frames->size();
    }
    EXPECT_GE(heard, 5u);
  }
}

// `ddhost serve` itself: it announces its port, serves, and stops cleanly on Ctrl-C.
TEST(DdhostServe, ServesUntilInterrupted) {
  test_support::ChildProcess served({TARN_DDHOST, "serve", "--port", "0", "--quiet"});
  ASSERT_TRUE(served.started());
  const std::optional<std::string> first = served.readLine(std::chrono::seconds(60));
  ASSERT_TRUE(first) << "ddhost serve printed nothing";
  const std::size_t colon = first->find("127.0.0.1:");
  ASSERT_NE(colon, std::string::npos) << *first;
  const int port = std::stoi(first->substr(colon + 10));

  transport::HartIpOptions o;
  o.port = static_cast<std::uint16_t>(port);
  auto c = transport::HartIpClient::open(o);
  ASSERT_TRUE(c) << c.error().message;
  auto reply = (*c)->exchange(kPoll, Milliseconds(5000));
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(hart::decodeFrame(*reply)->data.at(3), 17);

  EXPECT_EQ(served.stop(SIGINT, std::chrono::seconds(20)), 0) << "no clean stop on Ctrl-C";
  EXPECT_EQ(served.readLine(std::chrono::seconds(5)), "stopped; every session closed\n");
  EXPECT_FALSE((*c)->exchange(kPoll, Milliseconds(500)));
}

}  // namespace
