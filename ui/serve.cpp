#include "ui/serve.h"

#include <asio.hpp>
#include <cmath>
#include <csignal>
#include <thread>

#include "app/errors.h"
#include "ui/http_server.h"
#include "ui/service.h"

namespace ddhost::ui {
namespace {

bool loopbackAddress(const std::string& address) {
  return address == "localhost" || address == "::1" || address.starts_with("127.");
}

}  // namespace

int servePage(DeviceSession& session, LiveDevice* live, const std::string& deviceUrl,
              const PageOptions& page, std::ostream& out, std::ostream& err) {
  const std::string device = live ? deviceUrl : std::string("offline");
  ServiceOptions options;
  options.loopback = loopbackAddress(page.listen);
  options.driver = connection::driverIdentity(session.information());
  if (page.interval > 0)
    options.interval = std::chrono::milliseconds(std::llround(page.interval * 1000));
  Service service(session.session(), live ? &live->device() : nullptr, device, options);
  HttpServer server(service);
  if (!server.bind(page.listen, page.port)) {
    err << "ddhost: cannot listen on " << page.listen << ":" << page.port << "\n";
    return kExitFailure;
  }
  if (!options.loopback)
    err << "ddhost: warning: listening on " << page.listen
        << ": the page has no authentication; anyone who reaches this address can change "
           "the device's settings and run its methods\n";
  service.start();
  std::thread serving([&] { server.run(); });
  const std::string host =
      page.listen.find(':') != std::string::npos ? "[" + page.listen + "]" : page.listen;
  out << "ddhost ui: open http://" << host << ":" << server.port() << "/ ("
      << (live ? "device " + device : device) << "); Ctrl-C stops" << std::endl;
  asio::io_context signals;
  asio::signal_set stop(signals, SIGINT, SIGTERM);
  stop.async_wait([](std::error_code, int) {});
  signals.run();
  server.stop();
  serving.join();
  service.stop();
  out << "stopped" << std::endl;
  return kExitOk;
}

}  // namespace ddhost::ui
