#include "plant/poller.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <set>
#include <thread>

#include "plant/alerts.h"
#include "plant/audit.h"
#include "plant/clock.h"

namespace plant {
namespace {

// A lease lasts this many intervals unrenewed, and never less than kLeastLeaseMs: a poller
// busy with a slow device keeps its others.
constexpr double kLeaseIntervals = 3.0;
constexpr std::int64_t kLeastLeaseMs = 2000;
constexpr auto kStopCheck = std::chrono::milliseconds(50);

// Another poller took the device while this one looked at it: what it found is not stored.
struct LeaseLost {};

std::int64_t ms(double seconds) {
  return static_cast<std::int64_t>(std::llround(seconds * 1000));
}

}  // namespace

nlohmann::json readingsEvent(const PlantDevice& device, const nlohmann::json& readings,
                             std::int64_t at) {
  return {{"tag", device.name()},
          {"deviceId", std::to_string(device.deviceId)},
          {"at", isoTime(at)},
          {"readings", readings}};
}

Poller::Poller(store::Database& db, PollOptions options, std::ostream& err, PollObserver* observer)
    : db_(db), options_(std::move(options)), err_(err), observer_(observer) {
  if (options_.name.empty())
    options_.name = currentUser() + "@" + currentMachine() + ":" + std::to_string(getpid());
}

Poller::~Poller() = default;

std::int64_t Poller::leaseMs() const {
  return std::max(kLeastLeaseMs, ms(options_.interval * kLeaseIntervals));
}

Poller::Lease Poller::claim(const PlantDevice& device, Share share) {
  Lease lease;
  db_.transaction([&] {
    if (share == Share::Release) {
      db_.query("UPDATE leases SET expires = 0 WHERE device = ? AND holder = ?",
                {device.id, options_.name});
      return;
    }
    if (share == Share::Take)
      db_.query(
          "INSERT INTO leases (device, holder, expires) VALUES (?, ?, {now} + ?) "
          "ON CONFLICT (device) DO UPDATE SET holder = excluded.holder, "
          "expires = excluded.expires "
          "WHERE leases.holder = excluded.holder OR leases.expires < {now}",
          {device.id, options_.name, leaseMs()});
    else
      db_.query("UPDATE leases SET expires = {now} + ? WHERE device = ? AND holder = ?",
                {leaseMs(), device.id, options_.name});
    const store::Rows rows = db_.query(
        "SELECT holder, due, config_due, looked, {now}, expires FROM leases WHERE device = ?",
        {device.id});
    if (rows.empty() || rows.front().text(0) != options_.name) return;
    const store::Row& row = rows.front();
    if (row.integer(5) <= row.integer(4)) return;  // expired, and not taken again
    lease.held = true;
    lease.due = row.integer(1);
    lease.configurationDue = row.integer(2);
    lease.looked = row.integer(3);
    // Due now unless its time has not come on the store's clock.
    if (lease.due > row.integer(4)) lease.due = -1;
  });
  return lease;
}

int Poller::round(const std::function<bool()>& stop) {
  int looked = 0;
  std::set<std::int64_t> listed;
  const std::vector<PlantDevice> devices = listDevices(db_);
  // The pollers share the devices evenly: this one takes devices while it holds fewer than its
  // share and gives back those above it, which the others then take. Each poller says it is
  // there every round, so that one holding nothing yet counts too.
  std::int64_t others = 0;
  db_.transaction([&] {
    db_.query(
        "INSERT INTO pollers (name, expires) VALUES (?, {now} + ?) "
        "ON CONFLICT (name) DO UPDATE SET expires = excluded.expires",
        {options_.name, leaseMs()});
    others = db_.query("SELECT COUNT(*) FROM pollers WHERE expires > {now} AND name <> ?",
                       {options_.name})
                 .at(0)
                 .integer(0);
  });
  const std::int64_t fairShare =
      (static_cast<std::int64_t>(devices.size()) + others) / (others + 1);
  std::int64_t mine =
      db_.query("SELECT COUNT(*) FROM leases WHERE holder = ? AND expires > {now}", {options_.name})
          .at(0)
          .integer(0);
  for (const PlantDevice& device : devices) {
    if (stop && stop()) break;
    listed.insert(device.id);
    const bool holding = held_.contains(device.id);
    Share share = holding ? Share::Keep : Share::Take;
    if (holding && mine > fairShare) share = Share::Release;
    if (!holding && mine >= fairShare) share = Share::Keep;
    const Lease lease = claim(device, share);
    if (lease.held && !holding) ++mine;
    if (!lease.held && holding) --mine;
    if (!lease.held) {
      held_.erase(device.id);
      flagSeen_.erase(device.id);
      continue;
    }
    std::unique_ptr<DeviceLook>& held = held_[device.id];
    // A device moved (another URL or address) is connected afresh.
    if (!held || held->device().url != device.url || held->device().address != device.address)
      held = std::make_unique<DeviceLook>(device, options_.module, options_.link, links_, err_);
    if (lease.due < 0) continue;
    poll(*held, lease);
    renew();
    ++looked;
  }
  // Devices gone from the inventory are let go.
  std::erase_if(held_, [&](const auto& entry) { return !listed.contains(entry.first); });
  return looked;
}

void Poller::renew() {
  db_.transaction([&] {
    db_.query("UPDATE leases SET expires = {now} + ? WHERE holder = ? AND expires > {now}",
              {leaseMs(), options_.name});
  });
}

void Poller::poll(DeviceLook& held, const Lease& lease) {
  const std::int64_t now = nowMs();
  const bool daily = lease.configurationDue <= now;
  Look look = held.look(daily);
  try {
    record(held, lease, look, now);
  } catch (const LeaseLost&) {
    held_.erase(held.device().id);
  }
}

void Poller::record(DeviceLook& held, const Lease& lease, const Look& look, std::int64_t at) {
  const PlantDevice& device = held.device();
  const bool flagBefore = flagSeen_[device.id];
  flagSeen_[device.id] = look.configurationChanged;
  const bool flagAppeared = look.configurationChanged && !flagBefore;
  std::optional<std::string> configuration = look.configuration;
  std::string reason = "daily";
  if (flagAppeared && look.answered) {
    reason = "configuration changed";
    if (!configuration) configuration = held.configuration();
  }

  AlertChanges changes;
  db_.transaction([&] {
    const std::int64_t next = lease.due == 0 || lease.due + ms(options_.interval) <= at
                                  ? at + ms(options_.interval)
                                  : lease.due + ms(options_.interval);
    const std::int64_t configurationDue =
        look.configuration ? at + ms(options_.configurationEvery) : lease.configurationDue;
    db_.query(
        "UPDATE leases SET due = ?, config_due = ?, looked = ?, expires = {now} + ? "
        "WHERE device = ? AND holder = ?",
        {next, configurationDue, at, leaseMs(), device.id, options_.name});
    if (db_.changes() == 0) throw LeaseLost{};
    db_.query("INSERT INTO polls (device, at, poller, answered) VALUES (?, ?, ?, ?)",
              {device.id, at, options_.name, std::int64_t{look.answered ? 1 : 0}});
    std::set<std::string> active;
    if (!look.answered) {
      for (const Alert& alert : openAlerts(db_, device.id)) active.insert(alert.text);
      active.insert(kNotAnswering);
    } else {
      db_.query("UPDATE devices SET last_seen = ? WHERE id = ?", {at, device.id});
      for (const nlohmann::json& reading : look.readings)
        db_.query(
            "INSERT INTO readings (device, at, name, label, value, unit) VALUES (?, ?, ?, ?, ?, ?)",
            {device.id, at, reading["name"].get<std::string>(), reading["label"].get<std::string>(),
             reading["value"].get<std::string>(), reading["unit"].get<std::string>()});
      active = look.statusAlerts;
      bool elsewhere = false;
      for (const Alert& alert : openAlerts(db_, device.id))
        if (alert.text == kChangedElsewhere) elsewhere = look.configurationChanged;
      if (flagAppeared && changesSince(db_, device.deviceId, lease.looked) == 0) elsewhere = true;
      if (elsewhere) active.insert(kChangedElsewhere);
    }
    if (configuration)
      db_.query("INSERT INTO configurations (device, at, reason, content) VALUES (?, ?, ?, ?)",
                {device.id, at, reason, *configuration});
    changes = updateAlerts(db_, device.id, active, at);
  });
  if (!look.answered && !look.problem.empty() && !changes.raised.empty())
    err_ << "ddhost: " << device.name() << ": " << look.problem << "\n";
  if (!observer_) return;
  if (look.answered) observer_->onReadings(device, readingsEvent(device, look.readings, at));
  for (const std::string& alert : changes.raised)
    observer_->onAlert(device, alertEvent(device, alert, true, at));
  for (const std::string& alert : changes.cleared)
    observer_->onAlert(device, alertEvent(device, alert, false, at));
}

void Poller::run(const std::function<bool()>& stop, int rounds) {
  for (int done = 0; !stop() && (rounds == 0 || done < rounds); ++done) {
    const auto started = std::chrono::steady_clock::now();
    try {
      round(stop);
    } catch (const store::StoreError& e) {
      // The store may come back (a restarted server); the poller tries again next round.
      err_ << "ddhost: " << e.what() << "\n";
    }
    // A round at least every quarter interval, so that a due device waits little and leases are
    // renewed well before they expire.
    const auto pause = std::chrono::milliseconds(
        std::max<std::int64_t>(kStopCheck.count(), ms(options_.interval / 4)));
    while (!stop() && (rounds == 0 || done + 1 < rounds) &&
           std::chrono::steady_clock::now() - started < pause)
      std::this_thread::sleep_for(kStopCheck);
  }
  release();
}

void Poller::release() {
  try {
    db_.transaction([&] {
      db_.query("UPDATE leases SET expires = 0 WHERE holder = ?", {options_.name});
      db_.query("UPDATE pollers SET expires = 0 WHERE name = ?", {options_.name});
    });
  } catch (const store::StoreError& e) {
    err_ << "ddhost: " << e.what() << "\n";
  }
  held_.clear();
}

}  // namespace plant
