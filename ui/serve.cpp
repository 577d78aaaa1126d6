#include "ui/serve.h"

#include <asio.hpp>
#include <csignal>

#include "app/errors.h"
#include "ui/device_pages.h"
#include "ui/http_server.h"
#include "ui/plant_service.h"
#include "ui/served_page.h"

namespace ddhost::ui {
namespace {

void warnIfOpen(const PageOptions& page, std::ostream& err) {
  if (!loopbackAddress(page.listen))
    err << "ddhost: warning: listening on " << page.listen
        << ": the page has no authentication; anyone who reaches this address can change "
           "the device's settings and run its methods\n";
}

void waitForStop() {
  asio::io_context signals;
  asio::signal_set stop(signals, SIGINT, SIGTERM);
  stop.async_wait([](std::error_code, int) {});
  signals.run();
}

}  // namespace

int servePage(DeviceSession& session, LiveDevice* live, const std::string& deviceUrl,
              const PageOptions& page, std::ostream& out, std::ostream& err) {
  const std::string device = live ? deviceUrl : std::string("offline");
  {
    ServedPage served(session, live, device, page);
    if (!served.listening()) {
      err << "ddhost: cannot listen on " << page.listen << ":" << page.port << "\n";
      return kExitFailure;
    }
    warnIfOpen(page, err);
    out << "ddhost ui: open " << pageAddress(page.listen, served.port()) << " ("
        << (live ? "device " + device : device) << "); Ctrl-C stops" << std::endl;
    waitForStop();
  }
  out << "stopped" << std::endl;
  return kExitOk;
}

int servePlant(const PlantPage& plant, const PageOptions& page, std::ostream& out,
               std::ostream& err) {
  {
    // Each device page on a free port of the same address; the plant page on the chosen one.
    PageOptions devicePage = page;
    devicePage.port = 0;
    DevicePages devices(plant.module, plant.values, plant.link, devicePage, err);
    PlantService service(
        plant.source,
        [&devices](const std::string& url, int address) { return devices.open(url, address); },
        loopbackAddress(page.listen));
    HttpServer server([&service](const Request& request) { return service.handle(request); });
    if (!server.bind(page.listen, page.port)) {
      err << "ddhost: cannot listen on " << page.listen << ":" << page.port << "\n";
      return kExitFailure;
    }
    warnIfOpen(page, err);
    const std::string address = pageAddress(page.listen, server.port());
    devices.linkBackTo(address);
    server.start();
    out << "ddhost ui: open " << address << " (the plant); Ctrl-C stops" << std::endl;
    waitForStop();
    server.stop();
  }
  out << "stopped" << std::endl;
  return kExitOk;
}

}  // namespace ddhost::ui
