#pragma once

#include <optional>

#include "hart/frame.h"
#include "hart/result.h"
#include "hostcomm/codec.h"
#include "hostcomm/session_host.h"
#include "transport/transport.h"

namespace hostcomm {

// One transaction sent and answered.
struct Exchange {
  TransactionLayout layout;
  Data request;
  Reply reply;
};

// Sends one transaction of a command (its first when none is given) with the host's current
// values to the device at `to`, checks that the reply answers it, decodes it and stores the
// reply's values into the host (a reply without data, an error reply, stores nothing). Fails
// with the transport's error (NoReply, ConnectionLost), a frame error, or a decode error.
hart::Result<Exchange> exchange(SessionHost& host, transport::Transport& link,
                                const hart::Address& to, const CommandInfo& command,
                                std::optional<int> transaction, transport::Milliseconds timeout);

}  // namespace hostcomm
