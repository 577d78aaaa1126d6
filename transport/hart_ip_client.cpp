#include "transport/hart_ip_client.h"

#include <array>
#include <asio.hpp>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "hart/status.h"
#include "hart/subscription.h"

namespace transport {

namespace ip = hart::ip;
using hart::ErrorCode;

using Completion = std::function<void(hart::Result<ip::Message>)>;

// Everything below runs on the client's network thread, except request() and the shutdown.
struct HartIpClient::State {
  explicit State(HartIpOptions o) : options(std::move(o)) {}
  ~State() { stop(); }

  HartIpOptions options;
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::optional<asio::ip::tcp::socket> tcp;
  std::optional<asio::ip::udp::socket> udp;
  asio::steady_timer keepAliveTimer{io};
  std::thread thread;

  std::uint16_t nextSequence = 0;
  std::map<std::uint16_t, Completion> pending;
  std::deque<hart::Bytes> writes;
  std::array<std::uint8_t, ip::kHeaderSize> header{};
  hart::Bytes incoming;
  bool broken = false;
  std::string brokenReason;

  std::atomic<bool> closed{false};
  std::atomic<std::uint32_t> grantedTimer{0};
  std::string warning;

  // Publish messages are kept only once the client has asked for them.
  std::atomic<bool> wantBursts{false};
  std::mutex burstMutex;
  std::condition_variable burstArrived;
  std::deque<hart::Bytes> published;
  bool connectionGone = false;  // guarded by burstMutex

  void keepPublished(hart::Bytes frame) {
    {
      std::lock_guard lock(burstMutex);
      published.push_back(std::move(frame));
      if (published.size() > kKeptBursts) published.pop_front();
    }
    burstArrived.notify_all();
  }

  std::string peer() const { return options.host + ":" + std::to_string(options.port); }

  void stop() {
    work.reset();
    io.stop();
    if (thread.joinable()) thread.join();
  }

  void fail(const std::string& reason) {
    if (broken) return;
    broken = true;
    brokenReason = reason;
    {
      std::lock_guard lock(burstMutex);
      connectionGone = true;
    }
    burstArrived.notify_all();
    keepAliveTimer.cancel();
    auto waiting = std::move(pending);
    pending.clear();
    for (auto& [sequence, done] : waiting) done(hart::Error{ErrorCode::ConnectionLost, reason});
  }

  void dispatch(ip::Message message) {
    if (message.header.type == ip::MessageType::Publish) {
      if (wantBursts && message.header.id == ip::MessageId::TokenPassingPdu)
        keepPublished(std::move(message.body));
      return;
    }
    if (message.header.type == ip::MessageType::Request) return;
    auto it = pending.find(message.header.sequence);
    if (it == pending.end()) return;
    Completion done = std::move(it->second);
    pending.erase(it);
    if (message.header.type == ip::MessageType::Error ||
        message.header.type == ip::MessageType::Nak) {
      const int code = message.body.empty() ? -1 : message.body.front();
      const std::string what =
          code == ip::error_code::kSessionClosed               ? "session closed"
          : code == ip::error_code::kPrimarySessionUnavailable ? "primary session unavailable"
          : code == ip::error_code::kServiceUnavailable        ? "service unavailable"
                                                               : "error " + std::to_string(code);
      done(hart::Error{ErrorCode::ConnectionLost,
                       "the server answered with an error message: " + what});
      return;
    }
    done(std::move(message));
  }

  void readTcp() {
    asio::async_read(*tcp, asio::buffer(header), [this](std::error_code ec, std::size_t) {
      if (ec) return lost(ec);
      hart::Result<ip::Header> parsed = ip::decodeHeader(header);
      if (!parsed) return fail("malformed message from " + peer() + ": " + parsed.error().message);
      incoming.assign(header.begin(), header.end());
      incoming.resize(parsed->byteCount);
      asio::async_read(
          *tcp, asio::buffer(incoming.data() + ip::kHeaderSize, incoming.size() - ip::kHeaderSize),
          [this](std::error_code ec2, std::size_t) {
            if (ec2) return lost(ec2);
            hart::Result<ip::Message> message = ip::decodeMessage(incoming);
            if (message) dispatch(std::move(*message));
            readTcp();
          });
    });
  }

  void readUdp() {
    incoming.resize(0xFFFF);
    udp->async_receive(asio::buffer(incoming), [this](std::error_code ec, std::size_t size) {
      if (ec) return lost(ec);
      hart::Result<ip::Message> message = ip::decodeMessage(hart::ByteSpan(incoming.data(), size));
      if (message) dispatch(std::move(*message));  // a stray datagram is no reply
      readUdp();
    });
  }

  void lost(const std::error_code& ec) {
    if (ec == asio::error::operation_aborted) return;
    fail(ec == asio::error::eof ? peer() + " closed the connection"
                                : "connection to " + peer() + " failed: " + ec.message());
  }

  void send(hart::Bytes bytes) {
    writes.push_back(std::move(bytes));
    if (writes.size() == 1) writeNext();
  }

  void writeNext() {
    if (writes.empty() || broken) return;
    auto done = [this](std::error_code ec, std::size_t) {
      if (ec) return lost(ec);
      writes.pop_front();
      writeNext();
    };
    if (tcp)
      asio::async_write(*tcp, asio::buffer(writes.front()), done);
    else
      udp->async_send(asio::buffer(writes.front()), done);
  }

  // Sends one request message; `done` gets its response (or the failure of the connection).
  std::uint16_t post(ip::MessageId id, const hart::Bytes& body, Completion done) {
    const std::uint16_t sequence = nextSequence++;
    if (broken) {
      done(hart::Error{ErrorCode::ConnectionLost, brokenReason});
      return sequence;
    }
    pending[sequence] = std::move(done);
    send(ip::encodeMessage({ip::kVersion, ip::MessageType::Request, id, 0, sequence, 0}, body)
             .value());
    armKeepAlive();
    return sequence;
  }

  // Any message restarts the server's inactivity timer; a keep-alive goes out when half of it
  // has passed without one.
  void armKeepAlive() {
    const std::uint32_t timer = grantedTimer.load();
    if (timer == 0 || closed) return;
    keepAliveTimer.expires_after(Milliseconds(std::max<std::uint32_t>(timer / 2, 1)));
    keepAliveTimer.async_wait([this](std::error_code ec) {
      if (ec || broken || closed) return;
      post(ip::MessageId::KeepAlive, {}, [](hart::Result<ip::Message>) {});
    });
  }

  // From the caller's thread: one request and its response, or NoReply after `timeout`.
  hart::Result<ip::Message> request(ip::MessageId id, hart::Bytes body, Milliseconds timeout) {
    auto promise = std::make_shared<std::promise<hart::Result<ip::Message>>>();
    std::future<hart::Result<ip::Message>> future = promise->get_future();
    auto sequence = std::make_shared<std::optional<std::uint16_t>>();
    asio::post(io, [this, id, body = std::move(body), promise, sequence] {
      *sequence = post(id, body, [promise](hart::Result<ip::Message> result) {
        promise->set_value(std::move(result));
      });
    });
    if (future.wait_for(timeout) == std::future_status::ready) return future.get();
    asio::post(io, [this, sequence] {
      if (*sequence) pending.erase(**sequence);
    });
    return hart::Error{ErrorCode::NoReply, "no response from " + peer() + " within " +
                                               std::to_string(timeout.count()) + " ms"};
  }
};

HartIpClient::HartIpClient(std::unique_ptr<State> state) : state_(std::move(state)) {}

HartIpClient::~HartIpClient() {
  close();
}

hart::Result<std::unique_ptr<HartIpClient>> HartIpClient::open(const HartIpOptions& options) {
  auto state = std::make_unique<State>(options);
  State& s = *state;
  auto connected = std::make_shared<std::promise<std::error_code>>();
  std::future<std::error_code> connecting = connected->get_future();
  std::error_code ec;
  const std::string service = std::to_string(options.port);
  if (options.protocol == Protocol::Tcp) {
    asio::ip::tcp::resolver resolver(s.io);
    auto endpoints = resolver.resolve(options.host, service, ec);
    if (ec)
      return hart::Error{ErrorCode::Unavailable,
                         "cannot resolve " + s.peer() + ": " + ec.message()};
    s.tcp.emplace(s.io);
    asio::async_connect(*s.tcp, endpoints,
                        [connected](std::error_code e, const auto&) { connected->set_value(e); });
  } else {
    asio::ip::udp::resolver resolver(s.io);
    auto endpoints = resolver.resolve(options.host, service, ec);
    if (ec || endpoints.empty())
      return hart::Error{ErrorCode::Unavailable,
                         "cannot resolve " + s.peer() + ": " + ec.message()};
    s.udp.emplace(s.io);
    s.udp->connect(endpoints.begin()->endpoint(), ec);
    connected->set_value(ec);
  }
  s.thread = std::thread([&s] { s.io.run(); });

  if (connecting.wait_for(options.messageTimeout) != std::future_status::ready)
    return hart::Error{ErrorCode::Unavailable, "no connection to " + s.peer() + " within " +
                                                   std::to_string(options.messageTimeout.count()) +
                                                   " ms"};
  if (std::error_code e = connecting.get())
    return hart::Error{ErrorCode::Unavailable,
                       "cannot connect to " + s.peer() + ": " + e.message()};
  asio::post(s.io, [&s] { s.tcp ? s.readTcp() : s.readUdp(); });

  const ip::SessionInitiate asked{static_cast<std::uint8_t>(options.primaryMaster ? 1 : 0),
                                  options.inactivityCloseTimer};
  hart::Result<ip::Message> answer = s.request(
      ip::MessageId::SessionInitiate, ip::encodeSessionInitiate(asked), options.messageTimeout);
  if (!answer)
    return hart::Error{ErrorCode::Unavailable,
                       "no session with " + s.peer() + ": " + answer.error().message};
  const std::uint8_t status = answer->header.status;
  if (status != ip::session_status::kSuccess && !ip::isWarning(status))
    return hart::Error{ErrorCode::SessionRefused,
                       s.peer() + " refused the session: " + ip::describeSessionStatus(status) +
                           " (" + std::to_string(status) + ")"};
  if (ip::isWarning(status)) s.warning = ip::describeSessionStatus(status);
  hart::Result<ip::SessionInitiate> granted = ip::decodeSessionInitiate(answer->body);
  s.grantedTimer = granted ? granted->inactivityCloseTimer : options.inactivityCloseTimer;
  asio::post(s.io, [&s] { s.armKeepAlive(); });
  return std::unique_ptr<HartIpClient>(new HartIpClient(std::move(state)));
}

hart::Result<hart::Bytes> HartIpClient::exchange(hart::ByteSpan request, Milliseconds timeout) {
  if (state_->closed)
    return hart::Error{ErrorCode::ConnectionLost,
                       "the session with " + state_->peer() + " is closed"};
  hart::Result<ip::Message> answer = state_->request(
      ip::MessageId::TokenPassingPdu, hart::Bytes(request.begin(), request.end()), timeout);
  if (!answer) return answer.error();
  if (answer->body.empty())
    return hart::Error{ErrorCode::NoReply, "the server answered without a frame (status " +
                                               std::to_string(answer->header.status) + ")"};
  return std::move(answer->body);
}

hart::Result<hart::Done> HartIpClient::receiveBursts() {
  State& s = *state_;
  if (s.wantBursts) return hart::Done{};
  const hart::Frame request = hart::ip::subscriptionRequest(
      {std::nullopt, ip::subscription::kBurstMessages}, s.options.primaryMaster);
  // Kept from now on: the server publishes nothing before it has answered.
  s.wantBursts = true;
  const auto refused = [&](const std::string& why) -> hart::Result<hart::Done> {
    s.wantBursts = false;
    std::lock_guard lock(s.burstMutex);
    s.published.clear();
    return hart::Error{ErrorCode::SessionRefused,
                       s.peer() + " does not publish burst messages to this session: " + why};
  };
  hart::Result<hart::Bytes> answer =
      exchange(hart::encodeFrame(request).value(), s.options.messageTimeout);
  if (!answer) {
    s.wantBursts = false;
    return answer.error();
  }
  hart::Result<hart::Frame> reply = hart::decodeFrame(*answer);
  if (!reply)
    return refused("its answer to command 533 is no frame (" + reply.error().message + ")");
  const std::uint8_t code = reply->data.empty() ? 0xFF : reply->data.front();
  if (code != hart::response::kSuccess && code != hart::response::kWarning)
    return refused("command 533 answered with response code " + std::to_string(code));
  hart::Result<ip::Subscription> taken = ip::decodeSubscriptionReply(*reply);
  if (!taken) return refused(taken.error().message);
  if ((taken->flags & ip::subscription::kBurstMessages) == 0)
    return refused("it cleared the burst-message flag");
  return hart::Done{};
}

hart::Result<std::vector<hart::Bytes>> HartIpClient::bursts(Clock::time_point deadline) {
  State& s = *state_;
  std::unique_lock lock(s.burstMutex);
  s.burstArrived.wait_until(lock, deadline,
                            [&] { return !s.published.empty() || s.connectionGone; });
  if (s.published.empty() && s.connectionGone)
    return hart::Error{ErrorCode::ConnectionLost, "the session with " + s.peer() + " is lost"};
  std::vector<hart::Bytes> out(std::make_move_iterator(s.published.begin()),
                               std::make_move_iterator(s.published.end()));
  s.published.clear();
  return out;
}

hart::Result<hart::Done> HartIpClient::keepAlive() {
  hart::Result<ip::Message> answer =
      state_->request(ip::MessageId::KeepAlive, {}, state_->options.messageTimeout);
  if (!answer) return answer.error();
  return hart::Done{};
}

void HartIpClient::close() {
  if (!state_ || state_->closed.exchange(true)) return;
  // A polite close; a server that is gone already does not hold us up.
  (void)state_->request(ip::MessageId::SessionClose, {}, state_->options.messageTimeout);
  asio::post(state_->io, [s = state_.get()] {
    s->keepAliveTimer.cancel();
    std::error_code ignored;
    if (s->tcp) {
      s->tcp->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
      s->tcp->close(ignored);
    }
    if (s->udp) s->udp->close(ignored);
    s->io.stop();
  });
  if (state_->thread.joinable()) state_->thread.join();
}

std::uint32_t HartIpClient::inactivityCloseTimer() const {
  return state_->grantedTimer;
}

const std::string& HartIpClient::warning() const {
  return state_->warning;
}

}  // namespace transport
