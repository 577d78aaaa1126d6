#include "bus/topics.h"

#include <algorithm>

namespace bus {
namespace {

constexpr std::string_view kPadding = " \t";

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kPadding);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kPadding) - first + 1);
}

bool unsafe(unsigned char c) {
  return c == '+' || c == '#' || c == '/' || c < 0x20 || c == 0x7f;
}

std::string joined(std::string_view prefix, std::string_view level, std::string_view kind) {
  std::string topic(prefix);
  topic.append("/").append(level).append("/").append(kind);
  return topic;
}

}  // namespace

std::string topicLevel(std::string_view tag, std::string_view deviceId) {
  std::string_view chosen = trimmed(tag);
  if (chosen.empty()) chosen = trimmed(deviceId);
  // Neither: still one level, never an empty one (PREFIX//readings).
  std::string level = chosen.empty() ? std::string("unknown") : std::string(chosen);
  std::replace_if(
      level.begin(), level.end(), [](char c) { return unsafe(c); }, '_');
  return level;
}

std::string readingsTopic(std::string_view prefix, std::string_view level) {
  return joined(prefix, level, "readings");
}

std::string alertsTopic(std::string_view prefix, std::string_view level) {
  return joined(prefix, level, "alerts");
}

}  // namespace bus
