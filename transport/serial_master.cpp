#include "transport/serial_master.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "hart/timing.h"
#include "transport/line_listener.h"

namespace transport {
namespace {

using hart::ErrorCode;
using hart::timing::LinkTimes;

// What the master heard last on the line, which decides how long the line must stay quiet
// before it may send: the link quiet time, the link grant time, or nothing at all.
enum class Heard { Nothing, Damaged, OtherRequest, Unanswered, ToUs, ToOther };

constexpr std::pair<Heard, hart::timing::Microseconds LinkTimes::*> kWaits[] = {
    {Heard::Nothing, &LinkTimes::quiet},      {Heard::Damaged, &LinkTimes::quiet},
    {Heard::OtherRequest, &LinkTimes::quiet}, {Heard::Unanswered, &LinkTimes::quiet},
    {Heard::ToUs, &LinkTimes::grant},         {Heard::ToOther, nullptr},
};

// Preambles, delimiter, long address, command, byte count, 255 data bytes, check byte.
constexpr unsigned kLongestFrame = hart::timing::kMaxPreambles + 1 + 5 + 1 + 1 + 255 + 1;

// Long enough for the port to hand over what is waiting.
constexpr Milliseconds kGlance{1};

std::string ms(Clock::duration d) {
  return std::to_string(std::chrono::duration_cast<Milliseconds>(d).count()) + " ms";
}

}  // namespace

Milliseconds standardReplyTimeout(const SerialOptions& options) {
  const LinkTimes times = LinkTimes::of(options.line.baud, options.primaryMaster);
  return std::chrono::ceil<Milliseconds>(times.quiet);
}

struct SerialMaster::State {
  State(std::unique_ptr<Port> p, const SerialOptions& o)
      : port(std::move(p)),
        options(o),
        times(LinkTimes::of(o.line.baud, o.primaryMaster)),
        listener(*port, o.gap ? Clock::duration(*o.gap) : Clock::duration(times.gap)) {}

  std::unique_ptr<Port> port;
  SerialOptions options;
  LinkTimes times;
  LineListener listener;
  Heard heard = Heard::Nothing;
  std::vector<std::string> limits;
  std::deque<hart::Bytes> heardBursts;  // burst frames not yet taken by bursts()

  Clock::duration quietFor(Heard h) const {
    for (const auto& [what, wait] : kWaits)
      if (what == h) return wait ? Clock::duration(times.*wait) : Clock::duration::zero();
    return times.quiet;
  }

  Heard classify(const hart::Reception& r) const {
    if (!r.frame) return Heard::Damaged;
    if (r.frame->type == hart::FrameType::Request) return Heard::OtherRequest;
    return r.frame->address.primaryMaster == options.primaryMaster ? Heard::ToUs : Heard::ToOther;
  }

  // A damaged frame that still shows it is none of ours: a request, or to the other master.
  bool othersFrame(const hart::Reception& r) const {
    return r.address && (r.type == hart::FrameType::Request ||
                         r.address->primaryMaster != options.primaryMaster);
  }

  // Listens once and notes what was heard; something still coming counts as damaged until it
  // turns out a frame.
  hart::Result<std::vector<hart::Reception>> listen(Clock::time_point until) {
    hart::Result<std::vector<hart::Reception>> frames = listener.listen(until);
    if (!frames) return frames;
    for (const hart::Reception& r : *frames) {
      heard = classify(r);
      if (r.frame && r.frame->type == hart::FrameType::Burst) {
        heardBursts.push_back(r.bytes);
        if (heardBursts.size() > kKeptBursts) heardBursts.pop_front();
      }
    }
    if (listener.busy()) heard = Heard::Damaged;
    return frames;
  }

  // Returns once the line is ours: no frame in progress and quiet for as long as what was heard
  // last asks.
  hart::Result<hart::Done> waitForTurn(Clock::time_point until) {
    for (;;) {
      const Clock::time_point now = Clock::now();
      const Clock::time_point due = listener.lastUsed() + quietFor(heard);
      if (!listener.busy() && now >= due) return hart::Done{};
      if (now >= until)
        return hart::Error{ErrorCode::NoReply, "the line did not fall quiet within " +
                                                   ms(options.lineWait) +
                                                   " (another master or a burst device uses it)"};
      hart::Result<std::vector<hart::Reception>> frames =
          listen(listener.busy() ? until : std::min(until, due));
      if (!frames) return frames.error();
    }
  }

  // The reply to `sent`: a reply frame to this master from the device it addressed, to the same
  // command. A late reply to an earlier request is passed over, as the other master's are.
  bool answers(const hart::Frame& reply, const std::optional<hart::Frame>& request) const {
    if (reply.type != hart::FrameType::Reply ||
        reply.address.primaryMaster != options.primaryMaster)
      return false;
    return !request ||
           (reply.address.sameDevice(request->address) && reply.command == request->command);
  }

  hart::Result<hart::Bytes> awaitReply(const hart::Bytes& sent, Clock::time_point sentAt,
                                       Milliseconds timeout) {
    hart::Result<hart::Frame> decoded = hart::decodeFrame(sent);
    const std::optional<hart::Frame> request =
        decoded ? std::optional<hart::Frame>(std::move(*decoded)) : std::nullopt;
    const Clock::time_point deadline = sentAt + timeout;
    const Clock::time_point latest =
        deadline + hart::timing::characters(kLongestFrame, options.line.baud);
    for (;;) {
      const Clock::time_point now = Clock::now();
      if (!listener.busy() && now >= deadline) {
        heard = Heard::Unanswered;
        return hart::Error{ErrorCode::NoReply, "no reply within " + ms(timeout)};
      }
      if (now >= latest) {
        heard = Heard::Damaged;
        return hart::Error{ErrorCode::NoReply,
                           "the line stayed busy without a reply for " + ms(latest - sentAt)};
      }
      hart::Result<std::vector<hart::Reception>> frames =
          listen(listener.busy() ? latest : deadline);
      if (!frames) return frames.error();
      for (hart::Reception& r : *frames) {
        if (r.bytes == sent) continue;  // our own request, echoed by the modem
        if (!r.frame) {
          if (othersFrame(r)) continue;
          return hart::Error{r.frame.error().code, "the reply: " + r.frame.error().message};
        }
        if (answers(*r.frame, request)) return std::move(r.bytes);
      }
    }
  }
};

hart::Result<std::unique_ptr<SerialMaster>> SerialMaster::open(const std::string& path,
                                                               const SerialOptions& options) {
  hart::Result<std::unique_ptr<SerialPort>> port = SerialPort::open(path, options.line);
  if (!port) return port.error();
  const std::vector<std::string> limits = (*port)->limits();
  auto master = std::make_unique<SerialMaster>(std::move(*port), options);
  master->state_->limits = limits;
  return master;
}

SerialMaster::SerialMaster(std::unique_ptr<Port> port, const SerialOptions& options)
    : state_(std::make_unique<State>(std::move(port), options)) {}

SerialMaster::~SerialMaster() = default;

hart::Result<hart::Bytes> SerialMaster::exchange(hart::ByteSpan request, Milliseconds timeout) {
  State& s = *state_;
  // What waited on the line since the last exchange, then the turn.
  if (hart::Result<std::vector<hart::Reception>> pending = s.listen(Clock::now() + kGlance);
      !pending)
    return pending.error();
  if (hart::Result<hart::Done> turn = s.waitForTurn(Clock::now() + s.options.lineWait); !turn)
    return turn.error();

  hart::Bytes bytes(s.options.preambles, 0xFF);
  bytes.insert(bytes.end(), request.begin(), request.end());
  const Clock::time_point start = Clock::now();
  if (hart::Result<hart::Done> sent = s.port->send(bytes); !sent) return sent.error();
  // The request cannot have left faster than the line carries it.
  const Clock::time_point sentAt = std::max(
      Clock::now(),
      start + hart::timing::characters(static_cast<unsigned>(bytes.size()), s.options.line.baud));
  s.listener.noteLineUsed(sentAt);
  return s.awaitReply(hart::Bytes(request.begin(), request.end()), sentAt, timeout);
}

hart::Result<hart::Done> SerialMaster::receiveBursts() {
  return hart::Done{};
}

hart::Result<std::vector<hart::Bytes>> SerialMaster::bursts(Clock::time_point deadline) {
  State& s = *state_;
  for (;;) {
    if (!s.heardBursts.empty()) {
      std::vector<hart::Bytes> out(std::make_move_iterator(s.heardBursts.begin()),
                                   std::make_move_iterator(s.heardBursts.end()));
      s.heardBursts.clear();
      return out;
    }
    if (Clock::now() >= deadline) return std::vector<hart::Bytes>{};
    if (hart::Result<std::vector<hart::Reception>> frames = s.listen(deadline); !frames)
      return frames.error();
  }
}

void SerialMaster::setRequestPreambles(std::size_t count) {
  if (count >= hart::timing::kMinPreambles && count <= hart::timing::kMaxPreambles)
    state_->options.preambles = count;
}

std::size_t SerialMaster::requestPreambles() const {
  return state_->options.preambles;
}

const std::vector<std::string>& SerialMaster::limits() const {
  return state_->limits;
}

}  // namespace transport
