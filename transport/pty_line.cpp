#include "transport/pty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <thread>

namespace transport {
namespace {

using Clock = std::chrono::steady_clock;

struct Tap {
  int master = -1;
  int hold = -1;  // our own handle on the party's side, so the line stays up between parties
  std::string path;
};

// A byte on its way along the line: it reaches the others when its last bit has.
struct Carried {
  std::uint8_t byte;
  std::size_t from;
  Clock::time_point arrives;
};

hart::Error failed(const std::string& what) {
  return hart::Error{hart::ErrorCode::Unavailable,
                     "cannot make a pseudo-terminal line: " + what + ": " + std::strerror(errno)};
}

}  // namespace

struct PtyLine::State {
  State(LineSpeed s, unsigned baud) : speed(s), character(hart::timing::characters(1, baud)) {}

  ~State() {
    if (thread.joinable()) {
      const std::uint64_t one = 1;
      (void)!::write(wake, &one, sizeof one);
      thread.join();
    }
    for (Tap& tap : taps) {
      if (tap.master >= 0) ::close(tap.master);
      if (tap.hold >= 0) ::close(tap.hold);
    }
    if (wake >= 0) ::close(wake);
  }

  LineSpeed speed;
  Clock::duration character;
  std::vector<Tap> taps;
  std::vector<std::string> paths;
  int wake = -1;
  std::thread thread;
  std::deque<Carried> carried;
  Clock::time_point freeAt{};

  hart::Result<hart::Done> addTap() {
    Tap tap;
    tap.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tap.master < 0) return failed("posix_openpt");
    taps.push_back(tap);
    Tap& t = taps.back();
    std::array<char, 128> name{};
    if (::grantpt(t.master) != 0 || ::unlockpt(t.master) != 0 ||
        ::ptsname_r(t.master, name.data(), name.size()) != 0)
      return failed("unlocking the pseudo-terminal");
    t.path = name.data();
    t.hold = ::open(t.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (t.hold < 0) return failed("opening " + t.path);
    termios raw{};
    if (::tcgetattr(t.hold, &raw) != 0) return failed("reading the settings of " + t.path);
    ::cfmakeraw(&raw);
    if (::tcsetattr(t.hold, TCSANOW, &raw) != 0) return failed("setting up " + t.path);
    if (::fcntl(t.master, F_SETFL, ::fcntl(t.master, F_GETFL) | O_NONBLOCK) != 0)
      return failed("fcntl");
    paths.push_back(t.path);
    return hart::Done{};
  }

  void deliver(std::size_t from, const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < taps.size(); ++i)
      if (i != from) (void)!::write(taps[i].master, data, size);  // a full tap loses the bytes
  }

  void take(std::size_t from, const std::uint8_t* data, std::size_t size, Clock::time_point now) {
    if (speed == LineSpeed::Fast) return deliver(from, data, size);
    for (std::size_t i = 0; i < size; ++i) {
      freeAt = std::max(freeAt, now) + character;
      carried.push_back({data[i], from, freeAt});
    }
  }

  // Hands on every byte whose time on the line is over, a run from one party in one write.
  void release(Clock::time_point now) {
    std::vector<std::uint8_t> run;
    while (!carried.empty() && carried.front().arrives <= now) {
      const std::size_t from = carried.front().from;
      run.clear();
      while (!carried.empty() && carried.front().arrives <= now && carried.front().from == from) {
        run.push_back(carried.front().byte);
        carried.pop_front();
      }
      deliver(from, run.data(), run.size());
    }
  }

  void run() {
    std::vector<pollfd> fds;
    for (const Tap& tap : taps) fds.push_back({tap.master, POLLIN, 0});
    fds.push_back({wake, POLLIN, 0});
    std::array<std::uint8_t, 512> buffer{};
    for (;;) {
      int timeout = -1;
      if (!carried.empty()) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(carried.front().arrives - Clock::now());
        timeout = static_cast<int>(std::max<long long>(0, left.count()));
      }
      if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
      if (fds.back().revents != 0) return;
      const Clock::time_point now = Clock::now();
      for (std::size_t i = 0; i < taps.size(); ++i) {
        if (!(fds[i].revents & POLLIN)) continue;
        const ssize_t n = ::read(taps[i].master, buffer.data(), buffer.size());
        if (n > 0) take(i, buffer.data(), static_cast<std::size_t>(n), now);
      }
      release(Clock::now());
    }
  }
};

PtyLine::PtyLine(std::unique_ptr<State> state) : state_(std::move(state)) {}
PtyLine::~PtyLine() = default;

hart::Result<std::unique_ptr<PtyLine>> PtyLine::open(std::size_t taps, LineSpeed speed,
                                                     unsigned baud) {
  auto state = std::make_unique<State>(speed, baud);
  for (std::size_t i = 0; i < taps; ++i)
    if (hart::Result<hart::Done> added = state->addTap(); !added) return added.error();
  state->wake = ::eventfd(0, EFD_CLOEXEC);
  if (state->wake < 0) return failed("eventfd");
  State& s = *state;
  s.thread = std::thread([&s] { s.run(); });
  return std::unique_ptr<PtyLine>(new PtyLine(std::move(state)));
}

const std::vector<std::string>& PtyLine::paths() const {
  return state_->paths;
}

}  // namespace transport
