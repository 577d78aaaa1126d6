#include "connection/device_url.h"

#include <charconv>

#include "hart/hart_ip.h"

namespace connection {
namespace {

constexpr std::string_view kAccepted =
    "sim, hart-ip://HOST[:PORT], hart-ip+udp://HOST[:PORT] or serial:PATH";
constexpr std::string_view kSerial = "serial:";

hart::Error bad(std::string_view text, const std::string& why) {
  return hart::Error{hart::ErrorCode::Unavailable, "device '" + std::string(text) + "': " + why +
                                                       " (use " + std::string(kAccepted) + ")"};
}

}  // namespace

std::string DeviceUrl::text() const {
  if (kind == Kind::Simulated) return "sim";
  if (kind == Kind::Serial) return std::string(kSerial) + path;
  const bool v6 = host.find(':') != std::string::npos;
  return std::string(kind == Kind::HartIpUdp ? "hart-ip+udp://" : "hart-ip://") +
         (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

hart::Result<DeviceUrl> parseDeviceUrl(std::string_view text) {
  if (text == "sim") return DeviceUrl{};
  if (text.starts_with(kSerial)) {
    DeviceUrl url{DeviceUrl::Kind::Serial, {}, 0, std::string(text.substr(kSerial.size()))};
    if (url.path.empty()) return bad(text, "no serial port after 'serial:'");
    return url;
  }
  struct Scheme {
    std::string_view prefix;
    DeviceUrl::Kind kind;
  };
  static constexpr Scheme kSchemes[] = {{"hart-ip://", DeviceUrl::Kind::HartIpTcp},
                                        {"hart-ip+udp://", DeviceUrl::Kind::HartIpUdp}};
  for (const Scheme& scheme : kSchemes) {
    if (!text.starts_with(scheme.prefix)) continue;
    std::string_view rest = text.substr(scheme.prefix.size());
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    DeviceUrl url{scheme.kind, {}, hart::ip::kDefaultPort, {}};
    std::string_view port;
    if (rest.starts_with("[")) {
      const std::size_t close = rest.find(']');
      if (close == std::string_view::npos) return bad(text, "an IPv6 address lacks its ']'");
      url.host = std::string(rest.substr(1, close - 1));
      rest.remove_prefix(close + 1);
      if (!rest.empty() && !rest.starts_with(":")) return bad(text, "unexpected text after ']'");
      if (!rest.empty()) port = rest.substr(1);
    } else {
      const std::size_t colon = rest.rfind(':');
      url.host = std::string(rest.substr(0, colon));
      if (colon != std::string_view::npos) port = rest.substr(colon + 1);
      if (colon != std::string_view::npos && url.host.find(':') != std::string::npos)
        return bad(text, "write an IPv6 address in brackets");
    }
    if (url.host.empty()) return bad(text, "no host");
    if (url.host.find_first_of("/?#@ ") != std::string::npos)
      return bad(text, "a host name cannot hold '/', '?', '#', '@' or blanks");
    if (!port.empty() || text.ends_with(":")) {
      unsigned value = 0;
      const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
      if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
        return bad(text, "the port must be a number from 1 to 65535");
      url.port = static_cast<std::uint16_t>(value);
    }
    return url;
  }
  return bad(text, "unknown kind of device address");
}

}  // namespace connection
