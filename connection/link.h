#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hart/frame.h"
#include "hart/result.h"
#include "transport/transport.h"

namespace connection {

// How hard the host tries before it gives up on a request.
struct RetryPolicy {
  transport::Milliseconds timeout{2000};  // for each attempt
  // Further attempts after no reply, a reply that is not a readable frame answering the
  // request (a serial line's character errors and frames cut short among them), or a reply that
  // flags a communication error.
  int retries = 3;
  // Further attempts after "busy" (response code 32), each after busyDelay.
  int busyRetries = 5;
  transport::Milliseconds busyDelay{200};
};

// What the attempts of the last request met, for logs and tests.
struct AttemptLog {
  int attempts = 0;
  int noReply = 0;
  int garbled = 0;     // unreadable or damaged frames, and replies that answer another request
  int commErrors = 0;  // replies that flag a communication error
  int busy = 0;
  std::uint8_t commStatus = 0;  // the last communication-status byte a reply flagged
};

// Request frames to one device and the replies that answer them, with the retries of the
// policy. A lost connection is never retried.
class Link {
 public:
  Link(transport::Transport& transport, RetryPolicy policy)
      : transport_(transport), policy_(policy) {}

  // The reply frame that answers `request`; a device that stays busy through every busy retry
  // gives its last busy reply. `what` names the request in errors ("read_pv (command 1)").
  // Errors: NoReply after the last attempt (with what the attempts met), ConnectionLost (at
  // once), or a request that cannot be framed.
  hart::Result<hart::Frame> transact(const hart::Frame& request, const std::string& what);

  const RetryPolicy& policy() const { return policy_; }
  transport::Transport& transport() { return transport_; }
  const AttemptLog& lastAttempts() const { return last_; }
  // Request frames put on the wire so far, retries included.
  std::size_t framesSent() const { return sent_; }

 private:
  transport::Transport& transport_;
  RetryPolicy policy_;
  AttemptLog last_;
  std::size_t sent_ = 0;
};

}  // namespace connection
