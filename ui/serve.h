#pragma once

#include <ostream>
#include <string>

#include "app/device_session.h"
#include "app/live_device.h"

// The browser page as a front end of the host application: its one entry.
namespace ddhost::ui {

struct PageOptions {
  int port = 8080;
  std::string listen = "127.0.0.1";
  double interval = 0;  // seconds; 0: the host's dynamic refresh setting
};

// Serves the page over the session and its connected device (none: offline), named as the
// person gave it, until SIGINT or SIGTERM; returns the exit code.
int servePage(DeviceSession& session, LiveDevice* live, const std::string& deviceUrl,
              const PageOptions& page, std::ostream& out, std::ostream& err);

}  // namespace ddhost::ui
