#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Where the plant's broker is and under which topic prefix a poller publishes:
//   mqtt://HOST[:PORT][?prefix=LEVEL[/LEVEL...]]
// HOST is a name, an IPv4 address or a bracketed IPv6 address; PORT defaults to 1883 and the
// prefix to "ddhost".
namespace bus {

inline constexpr int kDefaultPort = 1883;
inline constexpr std::string_view kDefaultPrefix = "ddhost";

struct BrokerUrl {
  std::string host;
  int port = kDefaultPort;
  std::string prefix{kDefaultPrefix};
};

// A broker URL that cannot be used; the message says what is wrong and what is expected.
class UrlError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

BrokerUrl parseBrokerUrl(std::string_view url);

// The URL again, in its full form (the port and prefix spelled out).
std::string describe(const BrokerUrl& url);

}  // namespace bus
