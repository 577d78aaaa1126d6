// The HART-IP client against a scripted peer on the loopback interface.

#include "transport/hart_ip_client.h"

#include <gtest/gtest.h>

#include <asio.hpp>
#include <functional>
#include <mutex>
#include <thread>

#include "hart/hart_ip.h"
#include "tests/wire/device.h"

namespace {

namespace ip = hart::ip;
using hart::ErrorCode;
using transport::Milliseconds;
using transport::Protocol;
using wire_test::hex;

hart::Bytes message(ip::MessageType type, ip::MessageId id, std::uint8_t status,
                    std::uint16_t sequence, const hart::Bytes& body) {
  return ip::encodeMessage({ip::kVersion, type, id, status, sequence, 0}, body).value();
}

// A HART-IP peer on 127.0.0.1 that answers each message it receives with what `script` gives
// (nothing, one or several messages, or a request to drop the connection) and keeps every
// message it received. It runs until destroyed.
class Peer {
 public:
  struct Answer {
    std::vector<hart::Bytes> messages;
    bool hangUp = false;
  };
  using Script = std::function<Answer(const ip::Message&)>;

  Peer(Protocol protocol, Script script) : script_(std::move(script)) {
    if (protocol == Protocol::Tcp) {
      acceptor_.emplace(io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
      port_ = acceptor_->local_endpoint().port();
      acceptor_->async_accept([this](std::error_code ec, asio::ip::tcp::socket socket) {
        if (ec) return;
        tcp_.emplace(std::move(socket));
        readTcp();
      });
    } else {
      udp_.emplace(io_, asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
      port_ = udp_->local_endpoint().port();
      readUdp();
    }
    thread_ = std::thread([this] { io_.run(); });
  }
  ~Peer() {
    io_.stop();
    thread_.join();
  }

  std::uint16_t port() const { return port_; }
  std::vector<ip::Message> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

  // The standard answers: the session opened as asked, keep-alive and close acknowledged.
  static Answer session(const ip::Message& m, std::uint8_t status = 0,
                        std::optional<std::uint32_t> timer = std::nullopt) {
    hart::Bytes body = m.body;
    if (timer) body = ip::encodeSessionInitiate({1, *timer});
    if (m.header.id != ip::MessageId::SessionInitiate) body.clear();
    Answer answer;
    answer.messages.push_back(
        message(ip::MessageType::Response, m.header.id, status, m.header.sequence, body));
    return answer;
  }

 private:
  void handle(hart::ByteSpan bytes, const std::function<void(hart::Bytes)>& send) {
    auto m = ip::decodeMessage(bytes);
    if (!m) return;
    {
      std::lock_guard lock(mutex_);
      received_.push_back(*m);
    }
    Answer answer = script_(*m);
    for (hart::Bytes& out : answer.messages) send(std::move(out));
    if (answer.hangUp && tcp_) tcp_->close();
  }

  void readTcp() {
    asio::async_read(*tcp_, asio::buffer(header_), [this](std::error_code ec, std::size_t) {
      if (ec) return;
      auto h = ip::decodeHeader(header_);
      if (!h) return;
      buffer_.assign(header_.begin(), header_.end());
      buffer_.resize(h->byteCount);
      asio::async_read(*tcp_, asio::buffer(buffer_.data() + 8, buffer_.size() - 8),
                       [this](std::error_code ec2, std::size_t) {
                         if (ec2) return;
                         handle(buffer_,
                                [this](hart::Bytes out) { asio::write(*tcp_, asio::buffer(out)); });
                         if (tcp_->is_open()) readTcp();
                       });
    });
  }

  void readUdp() {
    buffer_.resize(0xFFFF);
    udp_->async_receive_from(
        asio::buffer(buffer_), from_, [this](std::error_code ec, std::size_t n) {
          if (ec) return;
          handle(hart::ByteSpan(buffer_.data(), n),
                 [this](hart::Bytes out) { udp_->send_to(asio::buffer(out), from_); });
          readUdp();
        });
  }

  Script script_;
  asio::io_context io_;
  std::optional<asio::ip::tcp::acceptor> acceptor_;
  std::optional<asio::ip::tcp::socket> tcp_;
  std::optional<asio::ip::udp::socket> udp_;
  asio::ip::udp::endpoint from_;
  std::array<std::uint8_t, 8> header_{};
  hart::Bytes buffer_;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<ip::Message> received_;
};

const hart::Bytes kRequest = hex("02 80 00 00 82");
const hart::Bytes kReply = hex("06 80 00 0E 00 00 FE 11 95 05 05 02 18 08 00 04 A3 F1 B6");

// Answers a token-passing PDU with the command 0 reply, after a publish message that the client
// must skip.
Peer::Answer device(const ip::Message& m) {
  if (m.header.id != ip::MessageId::TokenPassingPdu) return Peer::session(m);
  Peer::Answer answer;
  answer.messages.push_back(
      message(ip::MessageType::Publish, ip::MessageId::TokenPassingPdu, 0, 7, hex("01 80")));
  answer.messages.push_back(message(ip::MessageType::Response, ip::MessageId::TokenPassingPdu, 0,
                                    m.header.sequence, kReply));
  return answer;
}

transport::HartIpOptions options(Protocol protocol, std::uint16_t port) {
  transport::HartIpOptions o;
  o.protocol = protocol;
  o.port = port;
  o.messageTimeout = Milliseconds(2000);
  return o;
}

class HartIpClient : public ::testing::TestWithParam<Protocol> {};

TEST_P(HartIpClient, InitiatesExchangesAndCloses) {
  Peer peer(GetParam(), device);
  {
    auto client = transport::HartIpClient::open(options(GetParam(), peer.port()));
    ASSERT_TRUE(client) << client.error().message;
    EXPECT_EQ((*client)->inactivityCloseTimer(), 60000u);
    EXPECT_TRUE((*client)->warning().empty());
    auto reply = (*client)->exchange(kRequest, Milliseconds(2000));
    ASSERT_TRUE(reply) << reply.error().message;
    EXPECT_EQ(*reply, kReply);
    ASSERT_TRUE((*client)->keepAlive());
  }
  const auto got = peer.received();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].header.id, ip::MessageId::SessionInitiate);
  EXPECT_EQ(got[0].body, hex("01 00 00 EA 60"));
  EXPECT_EQ(got[1].header.id, ip::MessageId::TokenPassingPdu);
  EXPECT_EQ(got[1].body, kRequest);
  EXPECT_EQ(got[2].header.id, ip::MessageId::KeepAlive);
  EXPECT_EQ(got[3].header.id, ip::MessageId::SessionClose);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].header.type, ip::MessageType::Request);
    EXPECT_EQ(got[i].header.sequence, i);
  }
}

TEST_P(HartIpClient, AWarningOpensTheSessionAnErrorRefusesIt) {
  Peer adjusted(GetParam(), [](const ip::Message& m) {
    return Peer::session(m, ip::session_status::kTimerAdjusted, 30000);
  });
  auto client = transport::HartIpClient::open(options(GetParam(), adjusted.port()));
  ASSERT_TRUE(client) << client.error().message;
  EXPECT_EQ((*client)->inactivityCloseTimer(), 30000u);
  EXPECT_NE((*client)->warning().find("nearest"), std::string::npos);

  Peer full(GetParam(), [](const ip::Message& m) {
    return Peer::session(m, ip::session_status::kNoSessionAvailable);
  });
  auto refused = transport::HartIpClient::open(options(GetParam(), full.port()));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, ErrorCode::SessionRefused);
  EXPECT_NE(refused.error().message.find("all available sessions in use (15)"), std::string::npos);
}

TEST_P(HartIpClient, ASilentDeviceTimesOut) {
  Peer peer(GetParam(), [](const ip::Message& m) {
    return m.header.id == ip::MessageId::TokenPassingPdu ? Peer::Answer{} : Peer::session(m);
  });
  auto client = transport::HartIpClient::open(options(GetParam(), peer.port()));
  ASSERT_TRUE(client);
  auto reply = (*client)->exchange(kRequest, Milliseconds(100));
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().code, ErrorCode::NoReply);
}

TEST_P(HartIpClient, KeepsTheSessionAliveWithinItsTimer) {
  Peer peer(GetParam(), [](const ip::Message& m) { return Peer::session(m, 0, 100); });
  auto client = transport::HartIpClient::open(options(GetParam(), peer.port()));
  ASSERT_TRUE(client);
  EXPECT_EQ((*client)->inactivityCloseTimer(), 100u);
  int keepAlives = 0;
  for (int i = 0; i < 100 && keepAlives < 2; ++i) {
    std::this_thread::sleep_for(Milliseconds(20));
    keepAlives = 0;
    for (const auto& m : peer.received()) keepAlives += m.header.id == ip::MessageId::KeepAlive;
  }
  EXPECT_GE(keepAlives, 2);
}

// A reply that comes after its request gave up carries that request's sequence number: the client
// drops it and gives the request now waiting the reply with its own number.
TEST_P(HartIpClient, DropsALateReplyToAnEarlierRequest) {
  const hart::Bytes late = hex("06 80 01 07 00 00 F6 41 47 85 1F EA");  // command 1's reply
  Peer peer(GetParam(), [&late, pdus = 0](const ip::Message& m) mutable {
    if (m.header.id != ip::MessageId::TokenPassingPdu) return Peer::session(m);
    Peer::Answer answer;
    if (++pdus == 1) return answer;  // the first request waits in vain
    const auto reply = [&](std::uint16_t sequence, const hart::Bytes& frame) {
      answer.messages.push_back(
          message(ip::MessageType::Response, ip::MessageId::TokenPassingPdu, 0, sequence, frame));
    };
    reply(static_cast<std::uint16_t>(m.header.sequence - 1), late);
    reply(m.header.sequence, kReply);
    return answer;
  });
  auto client = transport::HartIpClient::open(options(GetParam(), peer.port()));
  ASSERT_TRUE(client) << client.error().message;
  auto first = (*client)->exchange(hex("02 80 01 00 83"), Milliseconds(100));
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().code, ErrorCode::NoReply);
  auto second = (*client)->exchange(kRequest, Milliseconds(2000));
  ASSERT_TRUE(second) << second.error().message;
  EXPECT_EQ(*second, kReply);
}

INSTANTIATE_TEST_SUITE_P(Protocols, HartIpClient, ::testing::Values(Protocol::Tcp, Protocol::Udp),
                         [](const auto& info) {
                           return std::string(info.param == Protocol::Tcp ? "Tcp" : "Udp");
                         });

TEST(HartIpClientTcp, ALostConnectionEndsTheExchange) {
  Peer peer(Protocol::Tcp, [](const ip::Message& m) {
    if (m.header.id == ip::MessageId::TokenPassingPdu) {
      Peer::Answer hangUp;
      hangUp.hangUp = true;
      return hangUp;
    }
    return Peer::session(m);
  });
  auto client = transport::HartIpClient::open(options(Protocol::Tcp, peer.port()));
  ASSERT_TRUE(client);
  auto reply = (*client)->exchange(kRequest, Milliseconds(2000));
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().code, ErrorCode::ConnectionLost);
  auto again = (*client)->exchange(kRequest, Milliseconds(2000));
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().code, ErrorCode::ConnectionLost);
}

TEST(HartIpClientTcp, NobodyListening) {
  std::uint16_t port = 0;
  {
    asio::io_context io;
    asio::ip::tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
    port = probe.local_endpoint().port();
  }
  auto client = transport::HartIpClient::open(options(Protocol::Tcp, port));
  ASSERT_FALSE(client);
  EXPECT_EQ(client.error().code, ErrorCode::Unavailable);
}

}  // namespace
