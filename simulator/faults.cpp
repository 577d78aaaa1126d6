#include "simulator/faults.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace simulator {
namespace {

hart::Error bad(const std::string& message) {
  return hart::Error{hart::ErrorCode::ValueNotEncodable, message};
}

bool count(const nlohmann::json& value, long long limit, long long& out) {
  if (!value.is_number_integer()) return false;
  out = value.get<long long>();
  return out >= 0 && out <= limit;
}

}  // namespace

hart::Result<Faults> parseFaults(std::string_view json) {
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return bad("the faults are not a JSON object");
  Faults faults;
  for (const auto& [key, value] : doc.items()) {
    long long n = 0;
    if (key == "busy" || key == "silent" || key == "corrupt") {
      if (!count(value, 1000000, n)) return bad("\"" + key + "\" takes a count from 0");
      (key == "busy"     ? faults.busy
       : key == "silent" ? faults.silent
                         : faults.corrupt) = static_cast<int>(n);
    } else if (key == "delay_ms") {
      if (!count(value, 600000, n)) return bad("\"delay_ms\" takes milliseconds from 0 to 600000");
      faults.delay = transport::Milliseconds(n);
    } else if (key == "response_codes") {
      if (!value.is_object()) return bad("\"response_codes\" takes {\"<command>\": code}");
      for (const auto& [command, code] : value.items()) {
        int number = -1;
        const auto [end, error] =
            std::from_chars(command.data(), command.data() + command.size(), number);
        if (error != std::errc() || end != command.data() + command.size() || number < 0 ||
            number > 255 || !count(code, 127, n))
          return bad("\"response_codes\": \"" + command +
                     "\" must be a command number (0-255) with a code from 0 to 127");
        faults.responseCodes[number] = static_cast<int>(n);
      }
    } else if (key == "status") {
      long long bits = 0;
      if (!value.is_object() || !value.contains("bits") || !value.contains("replies") ||
          value.size() != 2 || !count(value["bits"], 255, bits) ||
          !count(value["replies"], 1000000, n))
        return bad("\"status\" takes {\"bits\": 0-255, \"replies\": count}");
      faults.statusBits = static_cast<std::uint8_t>(bits);
      faults.statusReplies = static_cast<int>(n);
    } else {
      return bad("unknown fault \"" + key +
                 "\" (known: response_codes, busy, silent, corrupt, delay_ms, status)");
    }
  }
  return faults;
}

}  // namespace simulator
