// The line of pseudo-terminals and a serial port opened on one of its taps.

#include "transport/pty_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include "hart/timing.h"
#include "tests/serial/line.h"
#include "transport/serial_port.h"

namespace {

using namespace std::chrono_literals;
using serial_test::hex;
using transport::Clock;

// The bytes `port` receives until it has `count` of them or `within` has passed; every
// character must come clean.
hart::Bytes receive(transport::Port& port, std::size_t count, Clock::duration within = 5s) {
  hart::Bytes got;
  const Clock::time_point until = Clock::now() + within;
  while (got.size() < count && Clock::now() < until) {
    hart::Result<std::vector<hart::LineChar>> chars = port.read(until);
    if (!chars) break;
    for (const hart::LineChar& c : *chars) {
      EXPECT_EQ(c.errors, 0);
      got.push_back(c.byte);
    }
  }
  return got;
}

TEST(PtyLine, EveryByteReachesEveryOtherTapAndNotItsWriter) {
  auto line = serial_test::line(3);
  ASSERT_TRUE(line);
  ASSERT_EQ(line->paths().size(), 3u);
  auto a = serial_test::port(line->paths()[0]);
  auto b = serial_test::port(line->paths()[1]);
  auto listener = serial_test::port(line->paths()[2]);
  // FF and "FF 00" in the data: the port's error marks must not eat them.
  const hart::Bytes fromA = hex("FF 00 41 FF FF 10");
  const hart::Bytes fromB = hex("02 FF");
  ASSERT_TRUE(a->send(fromA));
  EXPECT_EQ(receive(*listener, fromA.size()), fromA);
  EXPECT_EQ(receive(*b, fromA.size()), fromA);
  ASSERT_TRUE(b->send(fromB));
  EXPECT_EQ(receive(*listener, fromB.size()), fromB);
  EXPECT_EQ(receive(*a, fromB.size() + 1, 300ms), fromB);  // nothing of its own came back
}

TEST(PtyLine, AtRealSpeedEachByteTakesItsTimeOnTheLine) {
  auto line = serial_test::line(2, transport::LineSpeed::Real);
  ASSERT_TRUE(line);
  auto a = serial_test::port(line->paths()[0]);
  auto b = serial_test::port(line->paths()[1]);
  const hart::Bytes frame(24, 0x5A);
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(a->send(frame));
  EXPECT_EQ(receive(*b, frame.size()), frame);
  // 24 characters of 11 bits at 1200 bit/s: 220 ms; never less (a little slack for rounding).
  EXPECT_GE(Clock::now() - start, hart::timing::characters(24) - 5ms);
}

termios settingsOf(const std::string& path) {
  termios t{};
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::tcgetattr(fd, &t), 0);
  ::close(fd);
  return t;
}

bool same(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc) &&
         ::cfgetispeed(&a) == ::cfgetispeed(&b) && ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

TEST(SerialPort, OnAPseudoTerminalGoesOnWithoutParityAndRtsAndLeavesTheSettingsAsFound) {
  auto line = serial_test::line(1);
  ASSERT_TRUE(line);
  const std::string path = line->paths()[0];
  {
    // Settings of someone else's: a port opened by us must give them back.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    ::tcgetattr(fd, &t);
    t.c_iflag |= ICRNL;
    t.c_cc[VMIN] = 3;
    ::cfsetspeed(&t, B9600);
    ::tcsetattr(fd, TCSANOW, &t);
    ::close(fd);
  }
  const termios before = settingsOf(path);
  {
    transport::LineSettings settings;
    settings.rts = transport::RtsMode::Rts;
    hart::Result<std::unique_ptr<transport::SerialPort>> port =
        transport::SerialPort::open(path, settings);
    ASSERT_TRUE(port) << port.error().message;
    const std::vector<std::string>& limits = (*port)->limits();
    ASSERT_EQ(limits.size(), 2u);
    EXPECT_NE(limits[0].find("no parity"), std::string::npos) << limits[0];
    EXPECT_NE(limits[1].find("no RTS line"), std::string::npos) << limits[1];
    const termios open = settingsOf(path);
    EXPECT_TRUE(open.c_iflag & PARMRK);
    EXPECT_FALSE(open.c_iflag & ICRNL);
    EXPECT_EQ(::cfgetospeed(&open), B1200);
    EXPECT_TRUE((*port)->send(hex("FF FF 02 80 00 00 82")));  // keyed by nothing, still sent
  }
  EXPECT_TRUE(same(settingsOf(path), before));
}

TEST(SerialPort, RefusesWhatIsNoSerialPort) {
  struct Case {
    const char* path;
    const char* error;
  };
  const Case cases[] = {{"/nonexistent/tty", "cannot open it"},
                        {"/dev/null", "is not a serial port"}};
  for (const Case& c : cases) {
    hart::Result<std::unique_ptr<transport::SerialPort>> port =
        transport::SerialPort::open(c.path, {});
    ASSERT_FALSE(port) << c.path;
    EXPECT_EQ(port.error().code, hart::ErrorCode::Unavailable);
    EXPECT_NE(port.error().message.find(c.path), std::string::npos) << port.error().message;
    EXPECT_NE(port.error().message.find(c.error), std::string::npos) << port.error().message;
  }
}

}  // namespace
