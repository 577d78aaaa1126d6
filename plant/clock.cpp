#include "plant/clock.h"

#include <chrono>
#include <ctime>

namespace plant {

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string isoTime(std::int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buffer;
}

nlohmann::json isoOrNull(std::int64_t ms) {
  return ms == 0 ? nlohmann::json(nullptr) : nlohmann::json(isoTime(ms));
}

}  // namespace plant
