#include "app/scan.h"

#include "connection/errors.h"
#include "hart/timing.h"

namespace ddhost {
namespace {

constexpr std::uint8_t kIdentify = 0;
constexpr std::uint8_t kReadTag = 13;

// One request; a lost link ends the scan.
hart::Result<hart::Frame> ask(connection::Link& link, const hart::Frame& request,
                              const std::string& what) {
  hart::Result<hart::Frame> reply = link.transact(request, what);
  if (!reply && reply.error().code == hart::ErrorCode::ConnectionLost)
    throw connection::DeviceError(reply.error().message);
  return reply;
}

// Command 0 at one address: once, and again only when what came back was damaged.
hart::Result<hart::Frame> poll(transport::Transport& transport, const ScanOptions& options,
                               int address) {
  const hart::Frame request{
      hart::FrameType::Request,
      hart::Address::polling(static_cast<std::uint8_t>(address), options.primaryMaster),
      kIdentify,
      {}};
  const std::string what = "command 0 at polling address " + std::to_string(address);
  connection::RetryPolicy once = options.retry;
  once.retries = 0;
  connection::Link first(transport, once);
  hart::Result<hart::Frame> reply = ask(first, request, what);
  if (reply || first.lastAttempts().noReply > 0 || options.retry.retries == 0) return reply;
  connection::RetryPolicy again = options.retry;
  again.retries = options.retry.retries - 1;
  connection::Link second(transport, again);
  return ask(second, request, what);
}

void readTag(transport::Transport& transport, const ScanOptions& options, FoundDevice& found) {
  // The device's own preamble count for what goes to it, the usual count again for the polls.
  transport.setRequestPreambles(found.identity.requestPreambles);
  connection::Link link(transport, options.retry);
  const hart::Frame request{
      hart::FrameType::Request, found.identity.address(options.primaryMaster), kReadTag, {}};
  hart::Result<hart::Frame> reply = ask(link, request, "command 13");
  transport.setRequestPreambles(hart::timing::kDefaultPreambles);
  if (!reply) {
    found.note = reply.error().message;
    return;
  }
  if (reply->data.empty() || reply->data[0] != 0) {
    found.note =
        "command 13 answered " + std::to_string(reply->data.empty() ? -1 : int{reply->data[0]});
    return;
  }
  hart::Result<std::string> tag = hart::decodeTag(reply->data);
  if (tag)
    found.tag = *tag;
  else
    found.note = "command 13: " + tag.error().message;
}

}  // namespace

std::vector<FoundDevice> scanAddresses(transport::Transport& transport, hostcomm::SessionHost& host,
                                       const connection::DriverIdentity& driver,
                                       const ScanOptions& options, const ScanProgress& progress) {
  std::vector<FoundDevice> found;
  for (int address = options.first; address <= options.last; ++address) {
    hart::Result<hart::Frame> reply = poll(transport, options, address);
    std::optional<FoundDevice> device;
    if (reply) {
      FoundDevice one;
      one.pollingAddress = address;
      hart::Result<hart::Identification> identity = hart::decodeIdentification(reply->data);
      if (identity) {
        one.identity = *identity;
        one.names = deviceNames(host, driver, identity->manufacturerId, identity->deviceType);
        readTag(transport, options, one);
      } else {
        one.note = "its answer to command 0 is no identity: " + identity.error().message;
      }
      device = std::move(one);
    }
    if (device) found.push_back(*device);
    if (progress) progress(address, device ? &found.back() : nullptr);
  }
  return found;
}

}  // namespace ddhost
