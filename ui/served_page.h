#pragma once

#include <memory>
#include <string>
#include <thread>

#include "app/device_session.h"
#include "app/live_device.h"
#include "ui/http_server.h"
#include "ui/serve.h"
#include "ui/service.h"

namespace ddhost::ui {

// The address a person's browser reaches the page at, "http://HOST:PORT/".
std::string pageAddress(const std::string& listen, int port);
// Whether the page listens on this machine only.
bool loopbackAddress(const std::string& address);

// A device's page served on a thread of its own from construction to destruction: the
// service over the session and its device (none: offline), and its HTTP server on the page's
// address and port (0: a free one).
class ServedPage {
 public:
  ServedPage(DeviceSession& session, LiveDevice* live, const std::string& deviceText,
             const PageOptions& page, const ServiceOptions& extra = {});
  ~ServedPage();
  ServedPage(const ServedPage&) = delete;
  ServedPage& operator=(const ServedPage&) = delete;

  // False when the address or port cannot be had; nothing is served then.
  bool listening() const { return listening_; }
  int port() const { return server_.port(); }

 private:
  Service service_;
  HttpServer server_;
  bool listening_ = false;
  std::thread serving_;
};

}  // namespace ddhost::ui
