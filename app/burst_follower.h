#pragma once

#include <optional>
#include <string>
#include <vector>

#include "connection/connected_device.h"
#include "transport/transport.h"

namespace ddhost {

// Readings from the device's burst frames while it bursts, from polls otherwise: the one rule
// the monitor and the page's trend follow. When the replies of a poll (or of the
// identification) carry the burst-mode bit, the follower asks the link for burst frames and
// follows them; nothing is sent meanwhile. When no burst frame comes for the silence limit (three
// times the longest gap seen between two, at least kMinBurstSilence), or the link cannot carry
// them, it says so and the readings are polled again.
class BurstFollower {
 public:
  using Clock = transport::Clock;

  explicit BurstFollower(connection::ConnectedDevice& device) : device_(device) {}

  bool following() const { return following_; }

  // After the replies of a poll: starts following when they say the device bursts. Gives a
  // sentence for the person when the link cannot carry the burst frames (once).
  std::optional<std::string> afterPoll();

  struct Heard {
    std::vector<connection::Burst> bursts;  // each stored when it came, oldest first
    std::optional<std::string> note;        // a sentence for the person: following began or ended
  };
  // While following: the device's burst frames that arrive before `deadline` (at once when some
  // are waiting; a deadline of now only takes what waits).
  Heard await(Clock::time_point deadline);

 private:
  void stop();

  connection::ConnectedDevice& device_;
  bool following_ = false;
  bool unavailable_ = false;  // the link cannot carry burst frames: poll for good
  bool announced_ = false;    // the first burst frame of this following was told
  Clock::time_point last_;    // the last burst frame, or when the following began
  Clock::duration longestGap_{};
};

// The shortest silence after which the follower gives up on the burst frames.
inline constexpr transport::Milliseconds kMinBurstSilence{2000};

}  // namespace ddhost
