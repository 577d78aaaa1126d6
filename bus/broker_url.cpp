#include "bus/broker_url.h"

#include <mosquitto.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace bus {
namespace {

constexpr std::string_view kScheme = "mqtt://";
constexpr std::string_view kForm = "mqtt://HOST[:PORT][?prefix=TOPIC/LEVELS]";
constexpr int kMaxPort = 65535;

struct OtherScheme {
  std::string_view scheme;
  std::string_view why;
};

// Schemes a person may reach for, and why each is refused.
constexpr std::array kOtherSchemes = {
    OtherScheme{"mqtts", "TLS to the broker is not supported"},
    OtherScheme{"ssl", "TLS to the broker is not supported"},
    OtherScheme{"tcp", "write it as mqtt://"},
    OtherScheme{"ws", "MQTT over WebSockets is not supported"},
    OtherScheme{"wss", "MQTT over WebSockets is not supported"},
};

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

[[noreturn]] void refuse(std::string_view url, const std::string& why) {
  throw UrlError("the broker URL \"" + std::string(url) + "\" " + why + " (expected " +
                 std::string(kForm) + ")");
}

void checkScheme(std::string_view url) {
  const std::size_t colon = url.find("://");
  if (colon == std::string_view::npos) refuse(url, "has no scheme");
  const std::string scheme = lower(url.substr(0, colon));
  if (scheme == "mqtt") return;
  const auto known = std::find_if(kOtherSchemes.begin(), kOtherSchemes.end(),
                                  [&](const OtherScheme& other) { return other.scheme == scheme; });
  const std::string why =
      known == kOtherSchemes.end() ? "only mqtt:// is" : std::string(known->why);
  refuse(url, "has the scheme \"" + scheme + "\": " + why);
}

int parsePort(std::string_view url, std::string_view text) {
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 1 ||
      port > kMaxPort)
    refuse(url, "has the port \"" + std::string(text) + "\", not a number from 1 to 65535");
  return port;
}

void checkPrefix(std::string_view url, std::string_view prefix) {
  if (prefix.empty()) refuse(url, "has an empty prefix");
  if (prefix.front() == '$') refuse(url, "has a prefix starting with '$', which brokers reserve");
  if (prefix.find_first_of("+#") != std::string_view::npos)
    refuse(url, "has a prefix with a wildcard ('+' or '#')");
  if (prefix.front() == '/' || prefix.back() == '/' || prefix.find("//") != std::string_view::npos)
    refuse(url, "has a prefix with an empty topic level");
  if (std::any_of(prefix.begin(), prefix.end(),
                  [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
    refuse(url, "has a control character in its prefix");
  if (mosquitto_validate_utf8(prefix.data(), static_cast<int>(prefix.size())) != MOSQ_ERR_SUCCESS)
    refuse(url, "has a prefix that is not UTF-8");
}

void parseQuery(std::string_view url, std::string_view query, BrokerUrl& out) {
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const std::size_t equals = pair.find('=');
    const std::string_view key = pair.substr(0, equals);
    if (key != "prefix" || equals == std::string_view::npos)
      refuse(url, "has the parameter \"" + std::string(pair) + "\"; only prefix= is known");
    out.prefix = std::string(pair.substr(equals + 1));
    checkPrefix(url, out.prefix);
  }
}

}  // namespace

BrokerUrl parseBrokerUrl(std::string_view url) {
  checkScheme(url);
  BrokerUrl out;
  std::string_view rest = url.substr(kScheme.size());
  const std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    parseQuery(url, rest.substr(question + 1), out);
    rest = rest.substr(0, question);
  }
  const std::size_t slash = rest.find('/');
  if (slash != std::string_view::npos) {
    if (rest.substr(slash) != "/") refuse(url, "has a path; the topic prefix is given as ?prefix=");
    rest = rest.substr(0, slash);
  }
  if (rest.find('@') != std::string_view::npos)
    refuse(url, "holds credentials, which a command line would show to every user of the machine");
  if (rest.starts_with("[")) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) refuse(url, "has an IPv6 address without its ']'");
    out.host = std::string(rest.substr(1, close - 1));
    const std::string_view after = rest.substr(close + 1);
    if (!after.empty() && !after.starts_with(":"))
      refuse(url, "has \"" + std::string(after) + "\" after its IPv6 address");
    if (!after.empty()) out.port = parsePort(url, after.substr(1));
  } else {
    const std::size_t colon = rest.find(':');
    out.host = std::string(rest.substr(0, colon));
    if (colon != std::string_view::npos) out.port = parsePort(url, rest.substr(colon + 1));
  }
  if (out.host.empty()) refuse(url, "names no host");
  return out;
}

std::string describe(const BrokerUrl& url) {
  const bool v6 = url.host.find(':') != std::string::npos;
  return std::string(kScheme) + (v6 ? "[" + url.host + "]" : url.host) + ":" +
         std::to_string(url.port) + "?prefix=" + url.prefix;
}

}  // namespace bus
