#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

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
  // When its page last asked anything (its start, before any request).
  std::chrono::steady_clock::time_point lastRequest() const;

 private:
  Service service_;
  std::atomic<std::chrono::steady_clock::rep> lastRequest_;
  HttpServer server_;
  bool listening_ = false;
};

}  // namespace ddhost::ui
