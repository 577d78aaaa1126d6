#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace connection {

// The segments of a multilingual text ("Gain|de|Verstärkung"): the default text first (tag
// empty), then each "|xx|" segment with its tag.
struct TextSegment {
  std::string tag;
  std::string text;
};
std::vector<TextSegment> textSegments(std::string_view text);

// The text in the language with this tag ("de"), else the default text.
std::string textIn(std::string_view text, std::string_view tag);

}  // namespace connection
