#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "app/device_session.h"
#include "app/live_device.h"
#include "app/readings.h"
#include "plant/inventory.h"
#include "plant/link_pool.h"

namespace plant {

// What one look at a device found.
struct Look {
  bool answered = false;
  std::string problem;  // why it did not answer
  // [{"name","label","value","unit"}]: the measured values as a person reads them.
  nlohmann::json readings = nlohmann::json::array();
  // The status bits set, each as "Label: description of the bit", but the configuration-changed
  // and cold-start bits (events, not states) and, on a multi-drop line, the fixed loop current
  // (its normal state there).
  std::set<std::string> statusAlerts;
  bool configurationChanged = false;         // the flag in the device status
  std::optional<std::string> configuration;  // the whole configuration, when asked for
};

// A device of the plant as a poller holds it: its session on the driver and its connection
// (over the link its line shares), opened at the first look and again after it stopped
// answering.
class DeviceLook {
 public:
  // `link` gives the link's options (timeout, retries); the device's URL and address are its
  // own.
  DeviceLook(PlantDevice device, ddhost::ModuleOptions module, ddhost::DeviceArgs link,
             LinkPool& links, std::ostream& err);
  ~DeviceLook();

  // The readings, the device status and command 48 (the diagnostic variables the reads
  // bring), and the whole configuration when `wholeConfiguration`.
  Look look(bool wholeConfiguration);
  // The whole configuration alone (the device already answered this round); none when the
  // upload failed.
  std::optional<std::string> configuration();
  const PlantDevice& device() const { return device_; }

 private:
  void connect();
  Look read(bool wholeConfiguration);

  PlantDevice device_;
  ddhost::ModuleOptions module_;
  ddhost::DeviceArgs args_;
  LinkPool& links_;
  std::ostream& err_;
  std::unique_ptr<ddhost::DeviceSession> session_;
  std::unique_ptr<ddhost::LiveDevice> live_;
  ddhost::Monitored monitored_;
  std::optional<connection::ReadPlan> plan_;
};

}  // namespace plant
