#pragma once

#include <string>
#include <string_view>

// The topics a device's messages go to: PREFIX/TAG/readings and PREFIX/TAG/alerts.
namespace bus {

// A device's tag as one topic level: '+', '#' and '/' (which would make it a wildcard or
// several levels) and control characters become '_', surrounding spaces go (tags are padded),
// and an empty tag gives way to the device id.
std::string topicLevel(std::string_view tag, std::string_view deviceId);

std::string readingsTopic(std::string_view prefix, std::string_view level);
std::string alertsTopic(std::string_view prefix, std::string_view level);

}  // namespace bus
