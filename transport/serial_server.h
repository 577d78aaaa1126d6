#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "transport/port.h"
#include "transport/serial_port.h"
#include "transport/transport.h"

namespace transport {

struct SerialServerOptions {
  LineSettings line;
  // The longest silence inside a frame; none: four character times at the line's rate.
  std::optional<Milliseconds> gap;
};

// A device on a serial line: it hears every frame on the line with the same receiver a master
// uses and hands each request to the device, which answers it or stays silent (another device's
// address). A request heard damaged (a character error, a wrong check byte) goes to the device as
// such, which gives a communication-error reply when it can tell the request was meant for it; a
// frame cut short, replies and burst frames get nothing. A reply goes out after the device's
// delay, behind as many preambles as the device asks for. A device in burst mode sends its burst
// frames one after the other, each after the burst pause (hart/timing.h) in which a master may
// take the line; a request in the pause is answered first. The line work runs on a thread of its
// own; the device is called from that thread.
class SerialServer {
 public:
  // One line per event of the line itself (a frame cut short, a failed port).
  using Log = std::function<void(const std::string&)>;

  SerialServer(Responder& device, std::string path, SerialServerOptions options, Log log = {});
  SerialServer(Responder& device, std::unique_ptr<Port> port, SerialServerOptions options,
               Log log = {});
  ~SerialServer();
  SerialServer(const SerialServer&) = delete;
  SerialServer& operator=(const SerialServer&) = delete;

  // Opens the port (unless one was given) and starts serving; Unavailable when it cannot.
  hart::Result<hart::Done> start();
  // Stops serving and closes the port; a reply being delayed is dropped.
  void stop();
  // What the port could not do as asked.
  const std::vector<std::string>& limits() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace transport
