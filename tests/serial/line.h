#pragma once

// A pseudo-terminal line for the serial tests, a party on it that writes and reads frames by
// hand, and a port that flags characters as a UART does with one damaged on the line (a
// pseudo-terminal carries no parity, so that is the only way to have one).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "hart/bytes.h"
#include "hart/receiver.h"
#include "transport/line_listener.h"
#include "transport/pty_line.h"
#include "transport/serial_port.h"

namespace serial_test {

using namespace std::chrono_literals;
using transport::Clock;

inline hart::Bytes hex(const std::string& text) {
  return hart::parseHex(text).value();
}

inline std::unique_ptr<transport::PtyLine> line(
    std::size_t taps, transport::LineSpeed speed = transport::LineSpeed::Fast) {
  hart::Result<std::unique_ptr<transport::PtyLine>> made = transport::PtyLine::open(taps, speed);
  EXPECT_TRUE(made) << made.error().message;
  return made ? std::move(*made) : nullptr;
}

inline std::unique_ptr<transport::SerialPort> port(const std::string& path) {
  hart::Result<std::unique_ptr<transport::SerialPort>> opened =
      transport::SerialPort::open(path, {});
  EXPECT_TRUE(opened) << opened.error().message;
  return opened ? std::move(*opened) : nullptr;
}

// A frame heard by a tap and when it ended.
struct Heard {
  hart::Reception reception;
  Clock::time_point at;
};

// A party on the line that writes bytes and hears frames by hand.
class Tap {
 public:
  explicit Tap(const std::string& path, Clock::duration gap = 200ms)
      : port_(port(path)), listener_(*port_, gap) {}

  void write(const hart::Bytes& bytes) { ASSERT_TRUE(port_->send(bytes)); }
  void write(const std::string& text) { write(hex(text)); }

  // The next frame the line carried (a frame cut short among them), or nothing within `within`.
  std::optional<Heard> next(Clock::duration within = 5s) {
    const Clock::time_point until = Clock::now() + within;
    while (heard_.empty() && Clock::now() < until) {
      hart::Result<std::vector<hart::Reception>> frames = listener_.listen(until);
      if (!frames) break;
      for (hart::Reception& r : *frames) heard_.push_back({std::move(r), Clock::now()});
    }
    if (heard_.empty()) return std::nullopt;
    Heard first = std::move(heard_.front());
    heard_.pop_front();
    return first;
  }

 private:
  std::unique_ptr<transport::SerialPort> port_;
  transport::LineListener listener_;
  std::deque<Heard> heard_;
};

// A port whose receiver flags the first `count` characters of one value with an error.
class FlaggingPort final : public transport::Port {
 public:
  FlaggingPort(std::unique_ptr<transport::Port> inner, std::uint8_t byte, int count,
               std::uint8_t errors = hart::comm_error::kVerticalParity)
      : inner_(std::move(inner)), byte_(byte), left_(count), errors_(errors) {}

  hart::Result<std::vector<hart::LineChar>> read(Clock::time_point deadline) override {
    hart::Result<std::vector<hart::LineChar>> chars = inner_->read(deadline);
    if (chars)
      for (hart::LineChar& c : *chars)
        if (c.byte == byte_ && left_ > 0) {
          c.errors |= errors_;
          --left_;
        }
    return chars;
  }
  hart::Result<hart::Done> send(hart::ByteSpan bytes) override { return inner_->send(bytes); }

  int left() const { return left_; }

 private:
  std::unique_ptr<transport::Port> inner_;
  std::uint8_t byte_;
  std::atomic<int> left_;
  std::uint8_t errors_;
};

}  // namespace serial_test
