#include "transport/serial_server.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "hart/timing.h"
#include "transport/line_listener.h"

namespace transport {
namespace {

// How often the line thread looks whether it should stop, while the line is silent.
constexpr Milliseconds kStopCheck{100};

}  // namespace

struct SerialServer::State {
  State(Responder& d, std::string p, std::unique_ptr<Port> port_, SerialServerOptions o, Log l)
      : device(d),
        path(std::move(p)),
        port(std::move(port_)),
        options(o),
        log(std::move(l)),
        times(hart::timing::LinkTimes::of(o.line.baud, true)),
        secondaryQuiet(hart::timing::LinkTimes::of(o.line.baud, false).quiet) {}

  Responder& device;
  std::string path;
  std::unique_ptr<Port> port;
  SerialServerOptions options;
  Log log;
  std::vector<std::string> limits;
  hart::timing::LinkTimes times;
  hart::timing::Microseconds secondaryQuiet;
  std::optional<LineListener> listener;  // while the line thread runs
  bool awaitingReply = false;            // the last frame heard was a request
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;

  void note(const std::string& line) {
    if (log) log(line);
  }

  bool stopRequested() {
    std::lock_guard lock(mutex);
    return stopping;
  }

  // Waits out a reply's delay; false when the server stops meanwhile.
  bool pause(Milliseconds delay) {
    std::unique_lock lock(mutex);
    return !wake.wait_for(lock, delay, [this] { return stopping; });
  }

  void run() {
    listener.emplace(*port,
                     options.gap ? Clock::duration(*options.gap) : Clock::duration(times.gap));
    Clock::time_point nextBurstCheck = Clock::now();
    while (!stopRequested()) {
      // A device in burst mode sends its next frame once the line has been quiet for the burst
      // pause, or after a request it did not answer for a secondary master's link quiet time, so
      // that the reply of the device addressed and the master's next request come first. Whether
      // it bursts is looked at again after every frame on the line, else now and then.
      const Clock::duration pause =
          awaitingReply ? Clock::duration(secondaryQuiet) : Clock::duration(times.burstPause);
      const Clock::time_point due = std::max(listener->lastUsed() + pause, nextBurstCheck);
      const Clock::time_point checkStop = Clock::now() + kStopCheck;
      hart::Result<std::vector<hart::Reception>> frames =
          listener->listen(listener->busy() ? checkStop : std::min(checkStop, due));
      if (!frames) return note("the line failed: " + frames.error().message);
      for (const hart::Reception& r : *frames) {
        awaitingReply = r.type == hart::FrameType::Request;
        handle(r);
      }
      if (!frames->empty()) nextBurstCheck = Clock::now();
      if (listener->busy() || Clock::now() < due) continue;
      Answer burst = device.burst();
      if (burst.frame)
        transmit(*burst.frame, burst.preambles);
      else
        nextBurstCheck = Clock::now() + kStopCheck;
    }
  }

  // Sends a frame behind its preambles (as many as the device asks for, within the link's
  // bounds); the line counts as used until the last byte has left.
  void transmit(const hart::Bytes& frame, std::size_t preambles) {
    if (preambles < hart::timing::kMinPreambles || preambles > hart::timing::kMaxPreambles)
      preambles = hart::timing::kDefaultPreambles;
    hart::Bytes bytes(preambles, 0xFF);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    const Clock::time_point start = Clock::now();
    awaitingReply = false;
    if (hart::Result<hart::Done> sent = port->send(bytes); !sent)
      note("cannot send: " + sent.error().message);
    listener->noteLineUsed(std::max(
        Clock::now(),
        start + hart::timing::characters(static_cast<unsigned>(bytes.size()), options.line.baud)));
  }

  void handle(const hart::Reception& r) {
    Answer answer;
    if (r.frame) {
      if (r.frame->type != hart::FrameType::Request) return;  // another device's reply or burst
      answer = device.answer(r.bytes);
    } else if (r.frame.error().code == hart::ErrorCode::ShortFrame) {
      return note(r.frame.error().message);
    } else if (r.type == hart::FrameType::Request && r.address && r.command) {
      hart::Frame heard{hart::FrameType::Request, *r.address, *r.command, {}};
      const std::size_t header = 1 + r.address->size() + 2;
      if (r.bytes.size() > header)
        heard.data.assign(r.bytes.begin() + static_cast<std::ptrdiff_t>(header), r.bytes.end() - 1);
      answer = device.damaged(heard, r.commErrors);
    } else {
      return;  // nothing a device can tell it was meant for
    }
    if (!answer.frame) return;
    if (answer.delay.count() > 0 && !pause(answer.delay)) return;
    transmit(*answer.frame, answer.preambles);
  }
};

SerialServer::SerialServer(Responder& device, std::string path, SerialServerOptions options,
                           Log log)
    : state_(std::make_unique<State>(device, std::move(path), nullptr, options, std::move(log))) {}

SerialServer::SerialServer(Responder& device, std::unique_ptr<Port> port,
                           SerialServerOptions options, Log log)
    : state_(std::make_unique<State>(device, "", std::move(port), options, std::move(log))) {}

SerialServer::~SerialServer() {
  stop();
}

hart::Result<hart::Done> SerialServer::start() {
  State& s = *state_;
  if (s.thread.joinable()) return hart::Done{};
  if (!s.port) {
    hart::Result<std::unique_ptr<SerialPort>> port = SerialPort::open(s.path, s.options.line);
    if (!port) return port.error();
    s.limits = (*port)->limits();
    s.port = std::move(*port);
  }
  s.stopping = false;
  s.thread = std::thread([&s] { s.run(); });
  return hart::Done{};
}

void SerialServer::stop() {
  State& s = *state_;
  if (!s.thread.joinable()) return;
  {
    std::lock_guard lock(s.mutex);
    s.stopping = true;
  }
  s.wake.notify_all();
  s.thread.join();
  s.port.reset();
}

const std::vector<std::string>& SerialServer::limits() const {
  return state_->limits;
}

}  // namespace transport
