#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/live_device.h"
#include "app/options.h"
#include "plant/device_look.h"
#include "plant/inventory.h"
#include "plant/link_pool.h"
#include "store/database.h"

namespace plant {

// Told of what a poller found, as it stores it (the message bus listens here).
class PollObserver {
 public:
  virtual ~PollObserver() = default;
  // {"tag","deviceId","at","readings":[{"name","label","value","unit"}]}
  virtual void onReadings(const PlantDevice& device, const nlohmann::json& readings) = 0;
  // {"tag","deviceId","at","alert","state":"raised|cleared"}
  virtual void onAlert(const PlantDevice& device, const nlohmann::json& alert) = 0;
};

// Several observers, each told in turn (the terminal's, the message bus's).
class PollObservers final : public PollObserver {
 public:
  void add(PollObserver& observer) { observers_.push_back(&observer); }
  void onReadings(const PlantDevice& device, const nlohmann::json& readings) override {
    for (PollObserver* observer : observers_) observer->onReadings(device, readings);
  }
  void onAlert(const PlantDevice& device, const nlohmann::json& alert) override {
    for (PollObserver* observer : observers_) observer->onAlert(device, alert);
  }

 private:
  std::vector<PollObserver*> observers_;
};

struct PollOptions {
  double interval = 10.0;               // seconds from one reading of a device to the next
  double configurationEvery = 86400.0;  // seconds between whole configurations besides the flag
  std::string name;                     // the poller's name in the leases; empty: user@machine:pid
  ddhost::ModuleOptions module;
  ddhost::DeviceArgs link;  // the link options every device's connection takes
};

// A poller of the plant's devices. Each device is polled by one poller at a time: the one
// holding its lease, a row in the store that it renews every round and that expires after
// leaseMs() unrenewed, when another poller takes the device over. The pollers of one store share
// the devices evenly. When a device is next due is kept with its lease, so a device taken over
// keeps its pace.
class Poller {
 public:
  Poller(store::Database& db, PollOptions options, std::ostream& err,
         PollObserver* observer = nullptr);
  ~Poller();

  // One pass over the inventory: leases taken or renewed, each held device that is due looked
  // at and what it gave stored; `stop` (when given) is asked between devices. The number of
  // devices looked at.
  int round(const std::function<bool()>& stop = {});
  // Rounds until `stop` says so (asked every 50 ms) or after `rounds` of them (0: no limit),
  // then the leases given up.
  void run(const std::function<bool()>& stop, int rounds = 0);
  // Gives up every lease this poller holds, so that others take its devices at once.
  void release();

  const std::string& name() const { return options_.name; }
  std::int64_t leaseMs() const;

 private:
  struct Lease {
    bool held = false;
    std::int64_t due = 0;
    std::int64_t configurationDue = 0;
    std::int64_t looked = 0;
  };
  // What a round does with a device's lease: take it when free (or renew it), renew it only,
  // or give it back.
  enum class Share { Take, Keep, Release };
  Lease claim(const PlantDevice& device, Share share);
  // Every lease this poller holds renewed, so that a long round (whole configurations over a
  // slow line) does not let them expire under it.
  void renew();
  void poll(DeviceLook& held, const Lease& lease);
  void record(DeviceLook& held, const Lease& lease, const Look& look, std::int64_t at);

  store::Database& db_;
  PollOptions options_;
  std::ostream& err_;
  PollObserver* observer_;
  LinkPool links_;  // before the devices, which hold their links
  std::map<std::int64_t, std::unique_ptr<DeviceLook>> held_;  // by the device's key
  std::map<std::int64_t, bool> flagSeen_;  // the configuration-changed flag at the last look
};

// The readings as the bus and the page carry them.
nlohmann::json readingsEvent(const PlantDevice& device, const nlohmann::json& readings,
                             std::int64_t at);

}  // namespace plant
