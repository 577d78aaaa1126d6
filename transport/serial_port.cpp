#include "transport/serial_port.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <asio.hpp>
#include <cerrno>
#include <cstring>
#include <utility>

namespace transport {
namespace {

using hart::ErrorCode;
namespace comm_error = hart::comm_error;

constexpr std::pair<RtsMode, std::string_view> kRtsModes[] = {
    {RtsMode::None, "none"}, {RtsMode::Rts, "rts"}, {RtsMode::RtsInverted, "rts-inverted"}};

constexpr std::pair<Parity, asio::serial_port_base::parity::type> kParities[] = {
    {Parity::None, asio::serial_port_base::parity::none},
    {Parity::Odd, asio::serial_port_base::parity::odd},
    {Parity::Even, asio::serial_port_base::parity::even}};

std::string lastError() {
  return std::strerror(errno);
}

}  // namespace

std::optional<RtsMode> parseRtsMode(std::string_view text) {
  for (const auto& [mode, name] : kRtsModes)
    if (name == text) return mode;
  return std::nullopt;
}

std::string_view rtsModeName(RtsMode mode) {
  for (const auto& [m, name] : kRtsModes)
    if (m == mode) return name;
  return "none";
}

struct SerialPort::State {
  State(std::string p, LineSettings s) : path(std::move(p)), settings(s) {}
  ~State() {
    std::error_code ignored;
    if (!port.is_open()) return;
    const int fd = port.native_handle();
    if (rts) ::ioctl(fd, savedRts ? TIOCMBIS : TIOCMBIC, &kRtsBit);
    ::tcsetattr(fd, TCSANOW, &saved);
    port.close(ignored);
  }

  static constexpr int kRtsBit = TIOCM_RTS;

  std::string path;
  LineSettings settings;
  asio::io_context io;
  asio::serial_port port{io};
  termios saved{};
  bool savedRts = false;
  bool rts = false;       // the port has an RTS line we key
  bool marking = false;   // errors come marked in the data, and a data byte FF doubled
  bool counting = false;  // the driver counts errors by kind (TIOCGICOUNT)
  serial_icounter_struct counts{};
  hart::MarkDecoder marks;
  std::vector<std::string> limits;
  hart::Bytes buffer = hart::Bytes(512);

  hart::Error failed(const std::string& what) const {
    return hart::Error{ErrorCode::Unavailable, path + ": " + what};
  }

  // Raw characters, errors marked in the data; asio's options set the format before this.
  hart::Result<hart::Done> rawMode() {
    const int fd = port.native_handle();
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return failed("cannot read its settings: " + lastError());
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF | IXANY);
    t.c_iflag |= INPCK | PARMRK;
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &t) != 0) return failed("refuses raw mode: " + lastError());
    return hart::Done{};
  }

  // What the port kept of what was asked: a pseudo-terminal drops parity silently.
  void readBack() {
    const int fd = port.native_handle();
    termios t{};
    ::tcgetattr(fd, &t);
    if (settings.parity != Parity::None && !(t.c_cflag & PARENB))
      limits.push_back(
          "keeps no parity (a pseudo-terminal carries bytes only); characters go "
          "unchecked");
    marking = (t.c_iflag & PARMRK) != 0;
    if (!marking) limits.push_back("does not mark characters received with errors");
    counting = ::ioctl(fd, TIOCGICOUNT, &counts) == 0;
  }

  void prepareRts() {
    if (settings.rts == RtsMode::None) return;
    const int fd = port.native_handle();
    int lines = 0;
    if (::ioctl(fd, TIOCMGET, &lines) != 0) {
      limits.push_back("has no RTS line (" + lastError() + "); the modem must key itself");
      return;
    }
    savedRts = (lines & TIOCM_RTS) != 0;
    rts = true;
    key(false);
  }

  void key(bool sending) {
    if (!rts) return;
    const bool high = settings.rts == RtsMode::Rts ? sending : !sending;
    ::ioctl(port.native_handle(), high ? TIOCMBIS : TIOCMBIC, &kRtsBit);
  }

  // A port that counts its errors tells parity from framing errors, and overruns.
  std::uint8_t newErrors() {
    serial_icounter_struct now{};
    if (!counting || ::ioctl(port.native_handle(), TIOCGICOUNT, &now) != 0) return 0;
    std::uint8_t kinds = 0;
    if (now.parity != counts.parity) kinds |= comm_error::kVerticalParity;
    if (now.frame != counts.frame || now.brk != counts.brk) kinds |= comm_error::kFraming;
    if (now.overrun != counts.overrun || now.buf_overrun != counts.buf_overrun)
      kinds |= comm_error::kOverrun;
    counts = now;
    return kinds;
  }
};

SerialPort::SerialPort(std::unique_ptr<State> state) : state_(std::move(state)) {}
SerialPort::~SerialPort() = default;

hart::Result<std::unique_ptr<SerialPort>> SerialPort::open(const std::string& path,
                                                           const LineSettings& settings) {
  auto state = std::make_unique<State>(path, settings);
  State& s = *state;
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return s.failed("cannot open it: " + lastError());
  if (!::isatty(fd) || ::tcgetattr(fd, &s.saved) != 0) {
    ::close(fd);
    return s.failed("is not a serial port");
  }
  std::error_code ec;
  s.port.assign(fd, ec);
  if (ec) {
    ::close(fd);
    return s.failed("cannot use it: " + ec.message());
  }
  using Base = asio::serial_port_base;
  auto parity = Base::parity::odd;
  for (const auto& [ours, theirs] : kParities)
    if (ours == settings.parity) parity = theirs;
  const auto set = [&](const auto& option) {
    s.port.set_option(option, ec);
    return !ec;
  };
  if (!set(Base::baud_rate(settings.baud)))
    return s.failed("does not take " + std::to_string(settings.baud) + " bit/s: " + ec.message());
  if (!set(Base::character_size(settings.dataBits)) ||
      !set(Base::stop_bits(settings.stopBits == 2 ? Base::stop_bits::two : Base::stop_bits::one)) ||
      !set(Base::flow_control(Base::flow_control::none)) || !set(Base::parity(parity)))
    return s.failed("refuses the character format: " + ec.message());
  if (hart::Result<hart::Done> raw = s.rawMode(); !raw) return raw.error();
  s.readBack();
  s.prepareRts();
  ::tcflush(fd, TCIOFLUSH);  // what waited before we opened is no one's frame
  return std::unique_ptr<SerialPort>(new SerialPort(std::move(state)));
}

hart::Result<std::vector<hart::LineChar>> SerialPort::read(Clock::time_point deadline) {
  State& s = *state_;
  std::optional<std::error_code> result;
  std::size_t count = 0;
  s.port.async_read_some(asio::buffer(s.buffer), [&](std::error_code ec, std::size_t n) {
    result = ec;
    count = n;
  });
  s.io.restart();
  s.io.run_until(deadline);
  if (!result) {
    std::error_code ignored;
    s.port.cancel(ignored);
    s.io.restart();
    s.io.run();
  }
  std::vector<hart::LineChar> out;
  if (*result && *result != asio::error::operation_aborted)
    return hart::Error{ErrorCode::ConnectionLost, s.path + ": " + result->message()};
  if (count == 0) return out;
  const hart::ByteSpan bytes(s.buffer.data(), count);
  if (!s.marking) return hart::cleanChars(bytes);
  // A mark says "parity or framing"; the error counts, where the driver keeps them, say which.
  constexpr std::uint8_t kMarkKinds = comm_error::kVerticalParity | comm_error::kFraming;
  const std::uint8_t kinds = s.newErrors();
  s.marks.setMarkedAs((kinds & kMarkKinds) != 0 ? kinds & kMarkKinds : comm_error::kVerticalParity);
  s.marks.decode(bytes, out);
  if ((kinds & comm_error::kOverrun) && !out.empty()) out.front().errors |= comm_error::kOverrun;
  return out;
}

hart::Result<hart::Done> SerialPort::send(hart::ByteSpan bytes) {
  State& s = *state_;
  s.key(true);
  std::error_code ec;
  asio::write(s.port, asio::buffer(bytes.data(), bytes.size()), ec);
  if (!ec && ::tcdrain(s.port.native_handle()) != 0 && errno != ENOTTY)
    ec = std::error_code(errno, std::generic_category());
  s.key(false);
  if (ec) return hart::Error{ErrorCode::ConnectionLost, s.path + ": " + ec.message()};
  return hart::Done{};
}

const std::vector<std::string>& SerialPort::limits() const {
  return state_->limits;
}

const std::string& SerialPort::path() const {
  return state_->path;
}

}  // namespace transport
