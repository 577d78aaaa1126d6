#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "hart/result.h"
#include "hart/timing.h"

namespace transport {

// How fast the line carries bytes: at once (fast), or each byte held for its time on the wire,
// 11 bits at the line's rate, one after another as on a real loop (real).
enum class LineSpeed { Fast, Real };

// A current loop made of pseudo-terminals: a shared medium with `taps` attachment points, each
// the slave side of a pseudo-terminal a party opens as its serial port. Every byte one party
// writes reaches every other party, so masters, devices and listeners can sit on one line. Each
// tap starts in raw mode; bytes for a tap whose party does not read are dropped once its buffer
// is full. The relay runs on a thread of its own and stops when the line is destroyed.
class PtyLine {
 public:
  static hart::Result<std::unique_ptr<PtyLine>> open(std::size_t taps,
                                                     LineSpeed speed = LineSpeed::Fast,
                                                     unsigned baud = hart::timing::kDefaultBaud);
  ~PtyLine();
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  // The path of each tap, for a party to open.
  const std::vector<std::string>& paths() const;

  struct State;

 private:
  explicit PtyLine(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace transport
