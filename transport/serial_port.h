#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hart/timing.h"
#include "transport/port.h"

namespace transport {

enum class Parity { None, Odd, Even };

// How the modem is keyed to send: it keys itself when it has data (none), or RTS is raised
// while sending and lowered once the last bit has left (rts), or the other way round
// (rts-inverted).
enum class RtsMode { None, Rts, RtsInverted };

// "none", "rts", "rts-inverted"; nothing for any other text.
std::optional<RtsMode> parseRtsMode(std::string_view text);
std::string_view rtsModeName(RtsMode mode);

// The character format of the line and how the modem is keyed. HART's is 8 data bits, odd
// parity, 1 stop bit at 1200 bit/s.
struct LineSettings {
  unsigned baud = hart::timing::kDefaultBaud;
  Parity parity = Parity::Odd;
  unsigned dataBits = 8;
  unsigned stopBits = 1;
  RtsMode rts = RtsMode::None;
};

// A serial port (a tty: a modem's port or a pseudo-terminal) in raw mode with the line's
// settings. The port marks characters received with parity or framing errors, so that each
// comes with its error. What the port cannot do is not an error: a pseudo-terminal keeps no
// parity and has no RTS; the port goes on without them and says so in limits(). The settings the
// port had, and its RTS line, are restored when it closes. One thread at a time.
class SerialPort final : public Port {
 public:
  // Unavailable when the path cannot be opened, is no tty, or refuses the bit rate or format.
  static hart::Result<std::unique_ptr<SerialPort>> open(const std::string& path,
                                                        const LineSettings& settings);
  ~SerialPort() override;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  hart::Result<std::vector<hart::LineChar>> read(Clock::time_point deadline) override;
  // Keys the modem as the settings say, writes, waits until the port has sent the last bit
  // (tcdrain), unkeys.
  hart::Result<hart::Done> send(hart::ByteSpan bytes) override;

  // What the port could not do as asked, one sentence each.
  const std::vector<std::string>& limits() const;
  const std::string& path() const;

  struct State;

 private:
  explicit SerialPort(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace transport
