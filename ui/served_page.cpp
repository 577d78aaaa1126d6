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
      lastRequest_(std::chrono::steady_clock::now().time_since_epoch().count()),
      server_([this](const Request& request) {
        lastRequest_ = std::chrono::steady_clock::now().time_since_epoch().count();
        return service_.handle(request);
      }) {
  listening_ = server_.bind(page.listen, page.port);
  if (!listening_) return;
  service_.start();
  server_.start();
}

std::chrono::steady_clock::time_point ServedPage::lastRequest() const {
  return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(lastRequest_));
}

ServedPage::~ServedPage() {
  server_.stop();
  service_.stop();
}

}  // namespace ddhost::ui
