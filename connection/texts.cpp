#include "connection/texts.h"

#include <cctype>

namespace connection {
namespace {

bool tagAt(std::string_view text, std::size_t i) {
  return i + 3 < text.size() && text[i] == '|' &&
         std::isalpha(static_cast<unsigned char>(text[i + 1])) &&
         std::isalpha(static_cast<unsigned char>(text[i + 2])) && text[i + 3] == '|';
}

}  // namespace

std::vector<TextSegment> textSegments(std::string_view text) {
  std::vector<TextSegment> out{{"", ""}};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (tagAt(text, i)) {
      out.push_back({std::string(text.substr(i + 1, 2)), ""});
      i += 3;
      continue;
    }
    out.back().text += text[i];
  }
  return out;
}

std::string textIn(std::string_view text, std::string_view tag) {
  const std::vector<TextSegment> segments = textSegments(text);
  for (const TextSegment& segment : segments)
    if (segment.tag == tag) return segment.text;
  return segments.front().text;
}

}  // namespace connection
