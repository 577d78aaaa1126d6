#pragma once

#include <cstdint>
#include <optional>

#include "hart/frame.h"
#include "hart/result.h"

// How a HART-IP client asks the server for publish messages: it writes its subscription flags
// with the server's own command 533 (write client subscription flags). The number is above 255,
// so the frame carries command 31 (extended command) with the number in the first two data
// bytes. The request's data are then the unique id of the field device whose messages the client
// wants (five bytes, all zero for every device behind the server) and the 16 flags; the reply
// echoes both as the server took them, after the response code and the device status byte.
namespace hart::ip {

inline constexpr std::uint8_t kExtendedCommand = 31;
inline constexpr std::uint16_t kWriteSubscriptionFlags = 533;

// The subscription flags a client can write.
namespace subscription {
inline constexpr std::uint16_t kBurstMessages = 0x0001;  // process data: the burst messages
inline constexpr std::uint16_t kEventNotifications = 0x0002;
}  // namespace subscription

// A subscription: whose messages (none: every device's), and which.
struct Subscription {
  std::optional<Address> device;  // a long address; the master and burst bits do not count
  std::uint16_t flags = 0;

  // Whether a burst frame from `from` is one the subscription asks for.
  bool wants(const Address& from) const;
};

// The extended command number a frame carries: the first two data bytes of a request of
// command 31, or the two after the status bytes of a reply; none for any other frame.
std::optional<std::uint16_t> extendedCommand(const Frame& frame);

// The request frame of command 533 to the broadcast address, as `primaryMaster`.
Frame subscriptionRequest(const Subscription& subscription, bool primaryMaster = true);
// The subscription a request of command 533 asks for: CommandMismatch for another command,
// DataTooShort (response code 5) when the data end early; bytes after the flags are ignored.
Result<Subscription> decodeSubscriptionRequest(const Frame& request);

// The server's reply to `request`: `responseCode`, device status 0, then the subscription as
// taken (for an error code only the command number follows the status bytes).
Frame subscriptionReply(const Frame& request, std::uint8_t responseCode, const Subscription& taken);
// The subscription a reply of command 533 confirms: NotAReply for a request, CommandMismatch
// for another command, DataTooShort when the data end early.
Result<Subscription> decodeSubscriptionReply(const Frame& reply);

}  // namespace hart::ip
