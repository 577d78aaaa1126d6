#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "app/device_session.h"
#include "app/live_device.h"
#include "app/options.h"
#include "ui/serve.h"

// The device pages the plant page opens: each device of the store, the first time a person
// opens it, gets a session of its own, is connected and read, and is served on a port of its own
// as `ddhost ui --device` serves it. Its page stays open until the plant page stops.
namespace ddhost::ui {

class DevicePages {
 public:
  // `link`: the link options every device is reached with (its URL and address aside);
  // `page`: the address to listen on (each device page on a free port of it).
  DevicePages(ModuleOptions module, ChosenValues values, DeviceArgs link, PageOptions page,
              std::ostream& err);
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
  std::mutex mutex_;  // one device opened at a time
  std::map<std::string, std::unique_ptr<Page>> pages_;
};

}  // namespace ddhost::ui
