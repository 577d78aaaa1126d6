#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "app/device_session.h"
#include "app/live_device.h"
#include "app/options.h"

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

// The plant from a store: where its overview comes from, and how its devices are reached when
// a person opens one.
struct PlantPage {
  // The store's overview of every device (its shape: ui/plant_view.h), read on every request;
  // an exception is shown on the page as the store not answering.
  std::function<nlohmann::json()> source;
  ModuleOptions module;
  ChosenValues values;
  DeviceArgs link;  // the link options; each device's URL and polling address come from the store
};

// Serves the plant page, and each device's own page on a port of its own once opened from it,
// until SIGINT or SIGTERM; returns the exit code.
int servePlant(const PlantPage& plant, const PageOptions& page, std::ostream& out,
               std::ostream& err);

}  // namespace ddhost::ui
