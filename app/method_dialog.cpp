#include "app/method_dialog.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace ddhost {
namespace {

std::string folded(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::optional<int> optionNamed(const std::string& typed, const std::vector<std::string>& options) {
  const std::string wanted = folded(typed);
  int number = 0;
  const auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
  if (!wanted.empty() && error == std::errc() && end == wanted.data() + wanted.size())
    return number >= 1 && static_cast<std::size_t>(number) <= options.size()
               ? std::optional<int>(number - 1)
               : std::nullopt;
  for (std::size_t i = 0; i < options.size(); ++i)
    if (!wanted.empty() && folded(options[i]) == wanted) return static_cast<int>(i);
  return std::nullopt;
}

}  // namespace ddhost
