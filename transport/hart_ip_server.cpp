#include "transport/hart_ip_server.h"

#include <array>
#include <asio.hpp>
#include <atomic>
#include <deque>
#include <map>
#include <optional>
#include <thread>

#include "hart/numbers.h"
#include "hart/status.h"
#include "hart/subscription.h"

namespace transport {

namespace ip = hart::ip;
using hart::ErrorCode;

namespace {

// The status an error message carries for what was wrong with a request.
std::uint8_t statusFor(ErrorCode code) {
  switch (code) {
    case ErrorCode::BadVersion:
      return ip::session_status::kVersionNotSupported;
    case ErrorCode::BadMessageType:
    case ErrorCode::BadMessageId:
      return hart::response::kInvalidSelection;
    default:
      return hart::response::kTooFewDataBytes;
  }
}

hart::Bytes messageBytes(ip::MessageType type, ip::MessageId id, std::uint8_t status,
                         std::uint16_t sequence, const hart::Bytes& body) {
  return ip::encodeMessage({ip::kVersion, type, id, status, sequence, 0}, body).value();
}

}  // namespace

// One client session, TCP or UDP: what the protocol needs, whatever carries it.
struct Session {
  explicit Session(asio::io_context& io, std::string peerName)
      : timer(io), peer(std::move(peerName)) {}
  virtual ~Session() = default;
  virtual void send(hart::Bytes bytes) = 0;
  virtual void close() = 0;

  asio::steady_timer timer;
  std::string peer;
  bool initiated = false;
  std::uint32_t inactivity = 0;
  bool closed = false;
  std::optional<ip::Subscription> subscription;  // what the client asked to be published
  std::uint16_t publishSequence = 0;

  bool live() const { return initiated && !closed; }
};

struct HartIpServer::State {
  State(Responder& d, ServerOptions o, Log l)
      : device(d), options(std::move(o)), log(std::move(l)) {}

  Responder& device;
  ServerOptions options;
  Log log;
  asio::io_context io;
  std::optional<asio::ip::tcp::acceptor> acceptor;
  std::optional<asio::ip::udp::socket> udp;
  std::thread thread;
  std::optional<asio::steady_timer> publishTimer;
  std::uint16_t port = 0;
  std::atomic<std::size_t> open{0};

  struct TcpSession;
  struct UdpSession;
  std::vector<std::shared_ptr<TcpSession>> tcpSessions;
  std::map<asio::ip::udp::endpoint, std::shared_ptr<UdpSession>> udpSessions;
  hart::Bytes datagram;
  asio::ip::udp::endpoint from;

  void note(const Session& s, const std::string& text) {
    if (log) log(s.peer + ": " + text);
  }

  std::size_t initiatedSessions() const {
    std::size_t n = 0;
    for (const auto& s : tcpSessions) n += s->initiated && !s->closed;
    for (const auto& [endpoint, s] : udpSessions) n += s->initiated;
    return n;
  }
  void count() { open = initiatedSessions(); }

  void arm(const std::shared_ptr<Session>& s) {
    if (!s->initiated || s->closed) return;
    s->timer.expires_after(Milliseconds(s->inactivity));
    s->timer.async_wait([this, weak = std::weak_ptr<Session>(s)](std::error_code ec) {
      auto session = weak.lock();
      if (ec || !session || session->closed) return;
      note(*session,
           "session closed after " + std::to_string(session->inactivity) + " ms without a message");
      session->close();
      count();
    });
  }

  void refuse(Session& s, const hart::Bytes& raw, const hart::Error& error) {
    const auto id = raw.size() > 2 && raw[2] <= 3 ? static_cast<ip::MessageId>(raw[2])
                                                  : ip::MessageId::KeepAlive;
    const std::uint16_t sequence =
        raw.size() >= 6 ? static_cast<std::uint16_t>(raw[4] << 8 | raw[5]) : 0;
    note(s, "malformed message: " + error.message);
    s.send(messageBytes(ip::MessageType::Error, id, statusFor(error.code), sequence, {}));
  }

  void handle(const std::shared_ptr<Session>& s, const hart::Bytes& raw) {
    hart::Result<ip::Message> parsed = ip::decodeMessage(raw);
    if (!parsed) return refuse(*s, raw, parsed.error());
    const ip::Message& m = *parsed;
    if (m.header.type != ip::MessageType::Request) return;  // nothing to answer
    const auto respond = [&](std::uint8_t status, const hart::Bytes& body) {
      s->send(
          messageBytes(ip::MessageType::Response, m.header.id, status, m.header.sequence, body));
    };
    switch (m.header.id) {
      case ip::MessageId::SessionInitiate:
        return initiate(s, m, respond);
      case ip::MessageId::SessionClose:
        respond(0, {});
        if (s->initiated) note(*s, "session closed by the client");
        s->close();
        count();
        return;
      case ip::MessageId::KeepAlive:
        respond(0, {});
        return arm(s);
      case ip::MessageId::TokenPassingPdu:
        if (!s->initiated) {
          note(*s, "a PDU before the session was initiated");
          s->send(messageBytes(ip::MessageType::Error, m.header.id, 0, m.header.sequence,
                               {ip::error_code::kSessionClosed}));
          return;
        }
        arm(s);
        return pdu(s, m);
    }
  }

  template <class Respond>
  void initiate(const std::shared_ptr<Session>& s, const ip::Message& m, const Respond& respond) {
    if (s->initiated) return respond(ip::session_status::kSessionExists, m.body);
    hart::Result<ip::SessionInitiate> asked = ip::decodeSessionInitiate(m.body);
    if (!asked) return respond(ip::session_status::kTooFewDataBytes, {});
    if (asked->masterType > 1) return respond(ip::session_status::kInvalidMasterType, m.body);
    if (initiatedSessions() >= options.maxSessions) {
      note(*s, "session refused: all sessions in use");
      respond(ip::session_status::kNoSessionAvailable, m.body);
      return;
    }
    std::uint32_t granted = asked->inactivityCloseTimer;
    std::uint8_t status = ip::session_status::kSuccess;
    if (granted == 0 || granted > options.maxInactivityTimer) {
      granted = options.maxInactivityTimer;
      status = ip::session_status::kTimerAdjusted;
    }
    s->initiated = true;
    s->inactivity = granted;
    respond(status, ip::encodeSessionInitiate({asked->masterType, granted}));
    note(*s, std::string("session opened (") + (asked->masterType ? "primary" : "secondary") +
                 " master, timer " + std::to_string(granted) + " ms)");
    count();
    arm(s);
  }

  void pdu(const std::shared_ptr<Session>& s, const ip::Message& m) {
    if (hart::Result<hart::Frame> frame = hart::decodeFrame(m.body);
        frame && frame->type == hart::FrameType::Request &&
        ip::extendedCommand(*frame) == ip::kWriteSubscriptionFlags)
      return subscribe(s, m, *frame);
    Answer answer = device.answer(m.body);
    if (!answer.frame) return;
    hart::Bytes reply = messageBytes(ip::MessageType::Response, ip::MessageId::TokenPassingPdu, 0,
                                     m.header.sequence, *answer.frame);
    if (answer.delay.count() <= 0) return s->send(std::move(reply));
    auto timer = std::make_shared<asio::steady_timer>(io, answer.delay);
    timer->async_wait([timer, weak = std::weak_ptr<Session>(s),
                       reply = std::move(reply)](std::error_code ec) mutable {
      auto session = weak.lock();
      if (!ec && session && !session->closed) session->send(std::move(reply));
    });
  }

  // --- publishing ---

  // Command 533: the session's subscription, as far as the server can serve it (burst
  // messages; other flags are cleared with the warning "set to nearest possible value").
  void subscribe(const std::shared_ptr<Session>& s, const ip::Message& m,
                 const hart::Frame& request) {
    hart::Result<ip::Subscription> asked = ip::decodeSubscriptionRequest(request);
    std::uint8_t code = hart::response::kSuccess;
    ip::Subscription taken;
    if (!asked) {
      code = hart::response::kTooFewDataBytes;
    } else {
      taken = *asked;
      taken.flags &= ip::subscription::kBurstMessages;
      if (taken.flags != asked->flags) code = hart::response::kWarning;
      s->subscription = taken;
      note(*s, taken.flags ? "subscribed to burst messages" : "subscribed to nothing");
    }
    const hart::Frame reply = ip::subscriptionReply(request, code, taken);
    s->send(messageBytes(ip::MessageType::Response, ip::MessageId::TokenPassingPdu, 0,
                         m.header.sequence, hart::encodeFrame(reply).value()));
  }

  std::vector<std::shared_ptr<Session>> subscribers() const {
    std::vector<std::shared_ptr<Session>> out;
    const auto add = [&](const std::shared_ptr<Session>& s) {
      if (s->live() && s->subscription &&
          (s->subscription->flags & ip::subscription::kBurstMessages))
        out.push_back(s);
    };
    for (const auto& s : tcpSessions) add(s);
    for (const auto& [endpoint, s] : udpSessions) add(s);
    return out;
  }

  // Every burst period: the device's burst frame to each session that wants it. The device is
  // asked only while some session subscribed, so that nobody's values move for nothing.
  void publishEvery() {
    publishTimer->expires_after(std::max(options.burstPeriod, Milliseconds(1)));
    publishTimer->async_wait([this](std::error_code ec) {
      if (ec) return;
      publish();
      publishEvery();
    });
  }

  void publish() {
    const std::vector<std::shared_ptr<Session>> to = subscribers();
    if (to.empty()) return;
    Answer burst = device.burst();
    if (!burst.frame) return;
    hart::Result<hart::Frame> frame = hart::decodeFrame(*burst.frame);
    if (!frame) return;
    for (const std::shared_ptr<Session>& s : to)
      if (s->subscription->wants(frame->address))
        s->send(messageBytes(ip::MessageType::Publish, ip::MessageId::TokenPassingPdu, 0,
                             s->publishSequence++, *burst.frame));
  }

  // --- TCP ---

  struct TcpSession final : Session, std::enable_shared_from_this<TcpSession> {
    TcpSession(State& st, asio::ip::tcp::socket sock, std::string peerName)
        : Session(st.io, std::move(peerName)), state(st), socket(std::move(sock)) {}

    void start() { readHeader(); }

    void readHeader() {
      asio::async_read(socket, asio::buffer(header),
                       [self = shared_from_this()](std::error_code ec, std::size_t) {
                         if (ec) return self->ended();
                         self->readBody();
                       });
    }

    void readBody() {
      const std::size_t count = hart::readUnsigned(hart::ByteSpan(header).subspan(6, 2));
      if (count < ip::kHeaderSize) {
        // No byte count to find the next message by: answer, then hang up.
        state.refuse(*this, hart::Bytes(header.begin(), header.end()),
                     {ErrorCode::BadByteCount, "byte count below the header"});
        closeAfterWrites = true;
        return;
      }
      message.assign(header.begin(), header.end());
      message.resize(count);
      asio::async_read(socket,
                       asio::buffer(message.data() + ip::kHeaderSize, count - ip::kHeaderSize),
                       [self = shared_from_this()](std::error_code ec, std::size_t) {
                         if (ec) return self->ended();
                         self->state.handle(self, self->message);
                         if (!self->closed) self->readHeader();
                       });
    }

    void ended() {
      if (closed) return;
      if (initiated) state.note(*this, "connection closed");
      close();
      state.count();
    }

    void send(hart::Bytes bytes) override {
      if (closed) return;
      writes.push_back(std::move(bytes));
      if (writes.size() == 1) writeNext();
    }

    void writeNext() {
      if (writes.empty()) {
        if (closeAfterWrites) close();
        return;
      }
      asio::async_write(socket, asio::buffer(writes.front()),
                        [self = shared_from_this()](std::error_code ec, std::size_t) {
                          if (ec) return self->ended();
                          self->writes.pop_front();
                          self->writeNext();
                        });
    }

    void close() override {
      if (closed) return;
      if (!writes.empty()) {  // the last answer (a session close) goes out first
        closeAfterWrites = true;
        initiated = false;
        return;
      }
      hangUp();
    }

    void hangUp() {
      if (closed) return;
      closed = true;
      initiated = false;
      timer.cancel();
      std::error_code ignored;
      socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
      socket.close(ignored);
    }

    State& state;
    asio::ip::tcp::socket socket;
    std::array<std::uint8_t, ip::kHeaderSize> header{};
    hart::Bytes message;
    std::deque<hart::Bytes> writes;
    bool closeAfterWrites = false;
  };

  void accept() {
    acceptor->async_accept([this](std::error_code ec, asio::ip::tcp::socket socket) {
      if (ec) return;  // stopped
      std::error_code e;
      const auto remote = socket.remote_endpoint(e);
      auto session = std::make_shared<TcpSession>(
          *this, std::move(socket),
          remote.address().to_string() + ":" + std::to_string(remote.port()) + " tcp");
      std::erase_if(tcpSessions, [](const auto& s) { return s->closed; });
      tcpSessions.push_back(session);
      session->start();
      accept();
    });
  }

  // --- UDP ---

  struct UdpSession final : Session {
    UdpSession(State& st, asio::ip::udp::endpoint to)
        : Session(st.io, to.address().to_string() + ":" + std::to_string(to.port()) + " udp"),
          state(st),
          endpoint(std::move(to)) {}
    void send(hart::Bytes bytes) override {
      auto shared = std::make_shared<hart::Bytes>(std::move(bytes));
      state.udp->async_send_to(asio::buffer(*shared), endpoint,
                               [shared](std::error_code, std::size_t) {});
    }
    void close() override {
      closed = true;
      initiated = false;
      timer.cancel();
      state.udpSessions.erase(endpoint);
    }
    State& state;
    asio::ip::udp::endpoint endpoint;
  };

  void receive() {
    datagram.resize(0xFFFF);
    udp->async_receive_from(
        asio::buffer(datagram), from, [this](std::error_code ec, std::size_t n) {
          if (ec == asio::error::operation_aborted || !udp->is_open()) return;
          if (!ec) {
            auto it = udpSessions.find(from);
            std::shared_ptr<UdpSession> session;
            if (it != udpSessions.end()) {
              session = it->second;
            } else {
              session = std::make_shared<UdpSession>(*this, from);
              udpSessions[from] = session;
            }
            handle(session, hart::Bytes(datagram.begin(),
                                        datagram.begin() + static_cast<std::ptrdiff_t>(n)));
            // A datagram that opened no session leaves nothing behind.
            if (!session->initiated) udpSessions.erase(session->endpoint);
          }
          receive();
        });
  }

  void shutdown() {
    std::error_code ignored;
    if (acceptor) acceptor->close(ignored);
    if (udp) udp->close(ignored);
    if (publishTimer) publishTimer->cancel();
    for (auto& s : tcpSessions) s->hangUp();
    tcpSessions.clear();
    for (auto& [endpoint, s] : udpSessions) s->timer.cancel();
    udpSessions.clear();
    count();
  }
};

HartIpServer::HartIpServer(Responder& device, ServerOptions options, Log log)
    : state_(std::make_unique<State>(device, std::move(options), std::move(log))) {}

HartIpServer::~HartIpServer() {
  stop();
}

hart::Result<hart::Done> HartIpServer::start() {
  State& s = *state_;
  std::error_code ec;
  const asio::ip::address address = asio::ip::make_address(s.options.address, ec);
  if (ec)
    return hart::Error{ErrorCode::Unavailable, "\"" + s.options.address + "\" is not an address"};
  // TCP first (port 0 picks one), then UDP on the same port.
  for (int attempt = 0; attempt < 20; ++attempt) {
    s.acceptor.emplace(s.io);
    s.udp.emplace(s.io);
    asio::ip::tcp::endpoint tcpEnd(address, s.options.port);
    s.acceptor->open(tcpEnd.protocol(), ec);
    if (!ec) s.acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) s.acceptor->bind(tcpEnd, ec);
    if (!ec) s.acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
      return hart::Error{ErrorCode::Unavailable, "cannot listen on " + s.options.address + ":" +
                                                     std::to_string(s.options.port) +
                                                     " (tcp): " + ec.message()};
    s.port = s.acceptor->local_endpoint().port();
    asio::ip::udp::endpoint udpEnd(address, s.port);
    s.udp->open(udpEnd.protocol(), ec);
    if (!ec) s.udp->bind(udpEnd, ec);
    if (!ec) break;
    if (s.options.port != 0)
      return hart::Error{ErrorCode::Unavailable, "cannot listen on " + s.options.address + ":" +
                                                     std::to_string(s.port) +
                                                     " (udp): " + ec.message()};
  }
  if (ec) return hart::Error{ErrorCode::Unavailable, "no free port for both TCP and UDP"};
  s.accept();
  s.receive();
  s.publishTimer.emplace(s.io);
  s.publishEvery();
  s.thread = std::thread([&s] { s.io.run(); });
  return hart::Done{};
}

std::uint16_t HartIpServer::port() const {
  return state_->port;
}

std::size_t HartIpServer::sessions() const {
  return state_->open;
}

void HartIpServer::stop() {
  State& s = *state_;
  if (!s.thread.joinable()) return;
  asio::post(s.io, [&s] {
    s.shutdown();
    s.io.stop();
  });
  s.thread.join();
}

}  // namespace transport
