#include "ui/served_page.h"

#include <cmath>

namespace ddhost::ui {
namespace {

ServiceOptions optionsFor(DeviceSession& session, const PageOptions& page, ServiceOptions options) {
  options.loopback = loopbackAddress(page.listen);
  options.driver = connection::driverIdentity(session.information());
  if (page.interval > 0)
    options.interval = std::chrono::milliseconds(std::llround(page.interval * 1000));
  return options;
}

}  // namespace

std::string pageAddress(const std::string& listen, int port) {
  const std::string host = listen.find(':') != std::string::npos ? "[" + listen + "]" : listen;
  return "http://" + host + ":" + std::to_string(port) + "/";
}

bool loopbackAddress(const std::string& address) {
  return address == "localhost" || address == "::1" || address.starts_with("127.");
}

ServedPage::ServedPage(DeviceSession& session, LiveDevice* live, const std::string& deviceText,
                       const PageOptions& page, const ServiceOptions& extra)
    : service_(session.session(), live ? &live->device() : nullptr, deviceText,
               optionsFor(session, page, extra)),
      server_([this](const Request& request) { return service_.handle(request); }) {
  listening_ = server_.bind(page.listen, page.port);
  if (!listening_) return;
  service_.start();
  serving_ = std::thread([this] { server_.run(); });
}

ServedPage::~ServedPage() {
  if (serving_.joinable()) {
    server_.stop();
    serving_.join();
  }
  service_.stop();
}

}  // namespace ddhost::ui
