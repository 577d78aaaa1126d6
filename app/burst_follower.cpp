#include "app/burst_follower.h"

#include <algorithm>
#include <chrono>

namespace ddhost {
namespace {

// Whole seconds, rounded up.
std::string seconds(std::chrono::steady_clock::duration d) {
  return std::to_string(std::chrono::ceil<std::chrono::seconds>(d).count()) + " s";
}

}  // namespace

std::optional<std::string> BurstFollower::afterPoll() {
  if (following_ || unavailable_ || device_.burstMode() != true) return std::nullopt;
  if (hart::Result<hart::Done> asked = device_.link().transport().receiveBursts(); !asked) {
    unavailable_ = true;
    return "the device is in burst mode, but its burst frames do not reach this host (" +
           asked.error().message + "): polling";
  }
  following_ = true;
  announced_ = false;
  last_ = Clock::now();
  longestGap_ = {};
  return std::nullopt;
}

BurstFollower::Heard BurstFollower::await(Clock::time_point deadline) {
  Heard heard;
  if (!following_) return heard;
  hart::Result<std::vector<connection::Burst>> bursts = device_.awaitBursts(deadline);
  const Clock::time_point now = Clock::now();
  if (!bursts) {
    stop();
    heard.note = "the burst frames stopped reaching this host (" + bursts.error().message +
                 "): polling again";
    return heard;
  }
  if (!bursts->empty()) {
    if (announced_) longestGap_ = std::max(longestGap_, now - last_);
    last_ = now;
    if (!announced_) {
      const connection::Burst& first = bursts->front();
      heard.note = "the device bursts " + first.command.name + " (command " +
                   std::to_string(first.command.number) +
                   "): following its burst frames, sending nothing";
      announced_ = true;
    }
    heard.bursts = std::move(*bursts);
    return heard;
  }
  const Clock::duration limit = std::max<Clock::duration>(kMinBurstSilence, 3 * longestGap_);
  if (now - last_ >= limit) {
    stop();
    heard.note = "no burst frame within " + seconds(limit) + ": polling again";
  }
  return heard;
}

void BurstFollower::stop() {
  following_ = false;
}

}  // namespace ddhost
