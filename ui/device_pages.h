#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "app/device_session.h"
#include "app/live_device.h"
#include "app/options.h"
#include "ui/serve.h"
#include "ui/service.h"

// The device pages the plant page opens: each device of the store, the first time a person
// opens it, gets a session of its own, is connected and read, and is served on a port of its own
// as `ddhost ui --device` serves it. A page nobody has looked at for a while is closed when
// another device is opened, so that devices left behind are not read on and on beside the
// plant's poller.
namespace ddhost::ui {

class DevicePages {
 public:
  // `link`: the link options every device is reached with (its URL and address aside);
  // `page`: the address to listen on (each device page on a free port of it); `idle`: how long
  // a page may go without a request before it may be closed (a page in a browser asks every
  // few seconds; the default is the device page's own "nobody is left" time).
  DevicePages(ModuleOptions module, ChosenValues values, DeviceArgs link, PageOptions page,
              std::ostream& err, std::chrono::milliseconds idle = ServiceOptions().pageGone);
  ~DevicePages();
  DevicePages(const DevicePages&) = delete;
  DevicePages& operator=(const DevicePages&) = delete;

  // The address of the device's page ("http://127.0.0.1:PORT/"), opened when it is not yet.
  // Raises as LiveDevice does when the device cannot be reached.
  std::string open(const std::string& url, int address);
  // The plant page's address, which the device pages opened from now on link back to.
  void linkBackTo(std::string plantPage);

 private:
  struct Page;

  ModuleOptions module_;
  ChosenValues values_;
  DeviceArgs link_;
  PageOptions page_;
  std::string plantPage_;
  std::ostream& err_;
  std::chrono::milliseconds idle_;
  std::mutex mutex_;  // one device opened at a time
  std::map<std::string, std::unique_ptr<Page>> pages_;
};

}  // namespace ddhost::ui
