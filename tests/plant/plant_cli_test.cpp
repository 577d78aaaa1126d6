// ddhost's plant commands against simulated transmitters served on loopback, with the store on
// SQLite in a temporary directory or on a throw-away PostgreSQL cluster.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "plant/alerts.h"
#include "plant/audit.h"
#include "plant/clock.h"
#include "plant/history.h"
#include "plant/inventory.h"
#include "plant/poller.h"
#include "tests/plant/store_fixture.h"
#include "tests/support/ddhost_process.h"
#include "tests/support/ddhost_run.h"
#include "tests/support/ddhost_serve.h"

namespace {

using namespace std::chrono_literals;
using ddhost_test::Result;
using Json = nlohmann::json;

Result ddhost(const std::vector<std::string>& args) {
  return ddhost_test::ddhost(args, {"--module", ddhost_test::kModule});
}

std::string hartIp(int port) {
  return "hart-ip://127.0.0.1:" + std::to_string(port);
}

// `ddhost serve` with faults from a file in `dir`.
std::vector<std::string> faults(const plant_test::TempDir& dir, const std::string& json) {
  const std::string path = dir.path() + "/faults.json";
  std::ofstream(path) << json;
  return {"--faults", path};
}

TEST(PlantCli, AScanOfAMultidropLineFillsTheInventoryAndAScanAgainKeepsTheFirstSighting) {
  plant_test::TempDir dir;
  const std::string store = dir.path() + "/plant.sqlite";
  ddhost_test::Served line({"--devices", "3"});
  ASSERT_NE(line.port(), 0);
  const Result scan =
      ddhost({"plant", "scan", hartIp(line.port()), "--addresses", "0-4", "--store", store});
  ASSERT_EQ(scan.code, 0) << scan.err;
  EXPECT_NE(scan.out.find("3 devices in the inventory"), std::string::npos) << scan.out;

  const Result first = ddhost({"plant", "list", "--json", "--store", store});
  ASSERT_EQ(first.code, 0) << first.err;
  const Json devices = Json::parse(first.out).at("devices");
  ASSERT_EQ(devices.size(), 3u) << first.out;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const Json& device = devices[i];
    EXPECT_EQ(device.at("tag"), "LOOP-0" + std::to_string(i + 1));
    EXPECT_EQ(device.at("address"), i + 1);
    EXPECT_EQ(device.at("device_id"), 304113 + i);
    EXPECT_EQ(device.at("manufacturer"), "Veltmark");
    EXPECT_EQ(device.at("model"), "Quorvane ZTR2X3");
    EXPECT_EQ(device.at("url"), hartIp(line.port()));
  }

  std::this_thread::sleep_for(1100ms);  // a second later, so the times differ
  ASSERT_EQ(ddhost({"plant", "add", hartIp(line.port()), "--address", "2", "--store", store}).code,
            0);
  const Json again = Json::parse(ddhost({"plant", "list", "--json", "--store", store}).out);
  ASSERT_EQ(again.at("devices").size(), 3u);
  const Json& second = again.at("devices")[1];
  EXPECT_EQ(second.at("first_seen"), devices[1].at("first_seen"));
  EXPECT_NE(second.at("last_seen"), devices[1].at("last_seen"));

  const Result nothing =
      ddhost({"plant", "add", hartIp(line.port()), "--address", "7", "--store", store});
  EXPECT_EQ(nothing.code, 1);
  EXPECT_NE(nothing.err.find("no device answers at polling address 7"), std::string::npos)
      << nothing.err;
}

TEST(PlantCli, AStatusBitOfTheSimulatorsFaultsRaisesAnAlertAndItsEndClearsIt) {
  plant_test::TempDir dir;
  const std::string store = dir.path() + "/plant.sqlite";
  // The malfunction bit in the identification's and the first readings' replies only.
  ddhost_test::Served device(faults(dir, R"({"status": {"bits": 128, "replies": 12}})"));
  ASSERT_NE(device.port(), 0);
  ASSERT_EQ(ddhost({"plant", "add", hartIp(device.port()), "--store", store}).code, 0);
  const Result poll =
      ddhost({"plant", "poll", "--interval", "0.2", "--rounds", "12", "--store", store});
  ASSERT_EQ(poll.code, 0) << poll.err;
  const std::string malfunction = "Device status: 128 (Field device has malfunctioned";
  EXPECT_NE(poll.out.find("raised: " + malfunction), std::string::npos) << poll.out;
  EXPECT_NE(poll.out.find("cleared: " + malfunction), std::string::npos) << poll.out;

  const std::unique_ptr<store::Database> db = store::openStore(store);
  const std::vector<plant::PlantDevice> devices = plant::listDevices(*db);
  ASSERT_EQ(devices.size(), 1u);
  const std::vector<plant::Alert> alerts = plant::alertHistory(*db, devices[0].id);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_TRUE(alerts[0].text.starts_with(malfunction)) << alerts[0].text;
  EXPECT_GT(alerts[0].raised, 0);
  EXPECT_GE(alerts[0].cleared, alerts[0].raised);

  const Result history = ddhost({"plant", "history", "TURB-101", "--json", "--store", store});
  ASSERT_EQ(history.code, 0) << history.err;
  const Json shown = Json::parse(history.out);
  EXPECT_FALSE(shown.at("readings").empty());
  EXPECT_FALSE(shown.at("alerts").at(0).at("cleared").is_null());
}

TEST(PlantCli, ADeviceThatStopsAnsweringRaisesAnAlertAndShowsSilent) {
  plant_test::TempDir dir;
  const std::string store = dir.path() + "/plant.sqlite";
  std::optional<ddhost_test::Served> device(std::in_place);
  ASSERT_NE(device->port(), 0);
  const int port = device->port();
  ASSERT_EQ(ddhost({"plant", "add", hartIp(port), "--store", store}).code, 0);
  device.reset();
  const Result silent = ddhost({"plant", "poll", "--interval", "0.2", "--rounds", "1", "--timeout",
                                "0.2", "--retries", "0", "--store", store});
  EXPECT_NE(silent.out.find(std::string("raised: ") + plant::kNotAnswering), std::string::npos)
      << silent.out << silent.err;
  const std::unique_ptr<store::Database> db = store::openStore(store);
  const Json overview = plant::overview(*db);
  ASSERT_EQ(overview.at("devices").size(), 1u);
  EXPECT_EQ(overview["devices"][0].at("health"), "silent");
  EXPECT_TRUE(overview["devices"][0].at("readingsAt").is_null());
}

TEST(PlantCli, AConfigurationChangedElsewhereRaisesAnAlertAndAChangeOfOursDoesNot) {
  plant_test::TempDir dir;
  const std::string store = dir.path() + "/plant.sqlite";
  const std::string otherPlant = dir.path() + "/other.sqlite";
  ddhost_test::Served device;
  ASSERT_NE(device.port(), 0);
  const std::string url = hartIp(device.port());
  ASSERT_EQ(ddhost({"plant", "add", url, "--store", store}).code, 0);
  const std::vector<std::string> poll = {"plant",      "poll", "--rounds", "1",
                                         "--interval", "0.1",  "--store",  store};
  const std::string elsewhere = std::string("raised: ") + plant::kChangedElsewhere;
  struct Step {
    std::vector<std::string> change;  // what changes the device before the poll
    std::string said;                 // what the poll says of it ("" nothing)
  };
  const std::vector<Step> steps = {
      {{}, ""},
      // A change this store's trail does not hold: another plant's tool, a handheld.
      {{"write", "manu_damping_measure_value", "5", "--device", url, "--store", otherPlant},
       elsewhere},
      // The flag reset (recorded here): the alert goes.
      {{"run", "__TARN__ResetCCFMethod", "--device", url, "--store", store},
       std::string("cleared: ") + plant::kChangedElsewhere},
      // A change of ours sets the flag again: no alert.
      {{"write", "manu_damping_measure_value", "7", "--device", url, "--store", store}, ""},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    if (!steps[i].change.empty()) {
      ASSERT_EQ(ddhost(steps[i].change).code, 0);
    }
    std::this_thread::sleep_for(200ms);  // the device is due again
    const Result polled = ddhost(poll);
    ASSERT_EQ(polled.code, 0) << polled.err;
    if (steps[i].said.empty()) {
      EXPECT_EQ(polled.out.find(plant::kChangedElsewhere), std::string::npos) << polled.out;
    } else {
      EXPECT_NE(polled.out.find(steps[i].said), std::string::npos) << polled.out;
    }
  }
  // The reset, a method run, is in the trail as the command it sent.
  const Json trail = Json::parse(ddhost({"plant", "audit", "--json", "--store", store}).out);
  ASSERT_EQ(trail.at("changes").size(), 2u) << trail.dump(1);
  EXPECT_EQ(trail["changes"][0].at("program"), "ddhost run");
  EXPECT_EQ(trail["changes"][0].at("variable"), "reset_configuration_change_flag");
  EXPECT_EQ(trail["changes"][1].at("program"), "ddhost write");

  // The whole configuration: once a day (the first poll), and at each appearance of the flag.
  const std::unique_ptr<store::Database> db = store::openStore(store);
  std::vector<std::string> reasons;
  for (const store::Row& row : db->query("SELECT reason FROM configurations ORDER BY at"))
    reasons.push_back(row.text(0));
  EXPECT_EQ(reasons,
            (std::vector<std::string>{"daily", "configuration changed", "configuration changed"}));
}

// What a poller tells its observers, kept.
class Recorded final : public plant::PollObserver {
 public:
  void onReadings(const plant::PlantDevice&, const Json& readings) override {
    readings_.push_back(readings);
  }
  void onAlert(const plant::PlantDevice&, const Json& alert) override { alerts_.push_back(alert); }
  std::vector<Json> readings_;
  std::vector<Json> alerts_;
};

TEST(PlantPoller, ObserversHearEachReadingAndEachAlertAsTheBusCarriesThem) {
  plant_test::TempDir dir;
  ddhost_test::Served device(faults(dir, R"({"status": {"bits": 128, "replies": 12}})"));
  ASSERT_NE(device.port(), 0);
  const std::unique_ptr<store::Database> db = store::openStore(dir.path() + "/plant.sqlite");
  ASSERT_EQ(
      ddhost({"plant", "add", hartIp(device.port()), "--store", dir.path() + "/plant.sqlite"}).code,
      0);
  plant::PollOptions options;
  options.interval = 0.2;
  options.name = "observed";
  options.module.module = ddhost_test::kModule;
  std::ostringstream err;
  Recorded recorded;
  plant::PollObservers observers;
  observers.add(recorded);
  plant::Poller poller(*db, options, err, &observers);
  poller.run([] { return false; }, 12);

  ASSERT_GE(recorded.readings_.size(), 2u) << err.str();
  for (const Json& event : recorded.readings_) {
    EXPECT_EQ(event.at("tag"), "TURB-101");
    EXPECT_EQ(event.at("deviceId"), "304113");
    EXPECT_TRUE(event.at("at").is_string());
    ASSERT_FALSE(event.at("readings").empty());
    for (const char* key : {"name", "label", "value", "unit"})
      EXPECT_TRUE(event["readings"][0].at(key).is_string()) << key;
  }
  ASSERT_EQ(recorded.alerts_.size(), 2u);
  EXPECT_EQ(recorded.alerts_[0].at("state"), "raised");
  EXPECT_EQ(recorded.alerts_[1].at("state"), "cleared");
  EXPECT_EQ(recorded.alerts_[0].at("alert"), recorded.alerts_[1].at("alert"));
  EXPECT_EQ(recorded.alerts_[0].at("deviceId"), "304113");
  // The leases are given up at the end.
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM leases WHERE expires > 0").at(0).integer(0), 0);
}

// The polls of each device, by the device's key: (at, poller).
std::map<std::int64_t, std::vector<std::pair<std::int64_t, std::string>>> pollsOf(
    store::Database& db) {
  std::map<std::int64_t, std::vector<std::pair<std::int64_t, std::string>>> polls;
  for (const store::Row& row :
       db.query("SELECT device, at, poller FROM polls WHERE answered = 1 ORDER BY at"))
    polls[row.integer(0)].emplace_back(row.integer(1), row.text(2));
  return polls;
}

// Waits (at most `limit`) until every device has a poll by `poller` after `after`.
bool waitForPolls(store::Database& db, std::size_t devices, const std::string& poller,
                  std::int64_t after, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    std::size_t polled = 0;
    for (const auto& [device, polls] : pollsOf(db))
      for (const auto& [at, by] : polls)
        if (by == poller && at > after) {
          ++polled;
          break;
        }
    if (polled == devices) return true;
    std::this_thread::sleep_for(200ms);
  }
  return false;
}

TEST(PlantCli, TwoPollersShareOneStoreEachDeviceOnceAnIntervalAndOneTakesOverWhenTheOtherDies) {
  plant_test::TempDir dir;
  PLANT_STORE_OR_SKIP(store, plant_test::Kind::Postgres, dir);
  ddhost_test::Served line({"--devices", "3"});
  ASSERT_NE(line.port(), 0);
  ASSERT_EQ(
      ddhost({"plant", "scan", hartIp(line.port()), "--addresses", "1-3", "--store", store}).code,
      0);
  const std::unique_ptr<store::Database> db = store::openStore(store);
  constexpr std::int64_t kIntervalMs = 2000;
  const std::vector<std::string> poll = {"plant",   "poll", "--interval", "2",
                                         "--store", store,  "--module",   ddhost_test::kModule,
                                         "--name"};
  const auto poller = [&](const std::string& name) {
    std::vector<std::string> args = poll;
    args.push_back(name);
    return std::make_unique<ddhost_test::DdhostProcess>(args);
  };

  std::unique_ptr<ddhost_test::DdhostProcess> first = poller("first");
  ASSERT_TRUE(waitForPolls(*db, 3, "first", 0, 120s));
  std::unique_ptr<ddhost_test::DdhostProcess> second = poller("second");
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kIntervalMs));

  // Both running, the devices shared between them: each polled once in each interval since its
  // first poll, whoever polls it (a device handed over keeps its pace).
  std::set<std::string> pollers;
  for (const auto& [device, polls] : pollsOf(*db)) {
    SCOPED_TRACE("device " + std::to_string(device));
    ASSERT_GE(polls.size(), 3u);
    for (std::size_t i = 0; i < polls.size(); ++i) {
      pollers.insert(polls[i].second);
      EXPECT_EQ((polls[i].first - polls[0].first) / kIntervalMs, static_cast<std::int64_t>(i))
          << "poll " << i << " is not in its own interval";
    }
  }
  EXPECT_EQ(pollers, (std::set<std::string>{"first", "second"}));

  // The first dies without a word; its leases expire and the second takes its devices.
  const std::int64_t died = plant::nowMs();
  first->stop(SIGKILL);
  ASSERT_TRUE(waitForPolls(*db, 3, "second", died, 60s));
  for (const auto& [device, polls] : pollsOf(*db)) {
    SCOPED_TRACE("device " + std::to_string(device));
    // The first's last poll of a device it held, and the second's first after that: not before
    // the first's lease (three intervals) ran out.
    const auto last = std::find_if(polls.rbegin(), polls.rend(),
                                   [](const auto& poll) { return poll.second == "first"; });
    if (last == polls.rend() || last == polls.rbegin()) continue;
    const auto taken = std::prev(last);
    EXPECT_EQ(taken->second, "second");
    if (taken->first > died) {
      EXPECT_GE(taken->first - last->first, 3 * kIntervalMs);
    }
  }

  // SIGTERM stops the second cleanly: its leases are given up.
  EXPECT_EQ(second->stop(SIGTERM), 0);
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM leases WHERE expires > 0").at(0).integer(0), 0);
}

TEST(PlantCli, AWriteAndADownloadAppearInTheTrailWithOldAndNewValues) {
  plant_test::TempDir dir;
  const std::string store = dir.path() + "/plant.sqlite";
  const std::string saved = dir.path() + "/turb.json";
  ddhost_test::Served device;
  ASSERT_NE(device.port(), 0);
  const std::string url = hartIp(device.port());
  ASSERT_EQ(ddhost({"plant", "add", url, "--store", store}).code, 0);
  ASSERT_EQ(ddhost({"config", "save", "--device", url, "-o", saved}).code, 0);
  const Result write =
      ddhost({"write", "manu_temperature_offset", "0.5", "--device", url, "--store", store});
  ASSERT_EQ(write.code, 0) << write.err;
  const Result download =
      ddhost({"config", "download", saved, "--device", url, "--yes", "--store", store});
  ASSERT_EQ(download.code, 0) << download.err;

  const Result audit = ddhost({"plant", "audit", "TURB-101", "--json", "--store", store});
  ASSERT_EQ(audit.code, 0) << audit.err;
  const Json changes = Json::parse(audit.out).at("changes");
  // The download put back the temperature entry first (which moved the offset on the device)
  // and then the offset.
  struct Expected {
    std::string program;
    std::string variable;
    std::string old;
    std::string now;
  };
  const std::vector<Expected> expected = {
      {"ddhost write", "manu_temperature_offset", "0.0 degC", "0.5 degC"},
      {"ddhost config download", "manu_temperature_process_entry", "22.3 degC", "21.8 degC"},
      {"ddhost config download", "manu_temperature_offset", "-0.0 degC", "0.0 degC"}};
  ASSERT_EQ(changes.size(), expected.size()) << audit.out;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const Json& change = changes[i];
    EXPECT_EQ(change.at("program"), expected[i].program);
    EXPECT_EQ(change.at("variable"), expected[i].variable);
    EXPECT_EQ(change.at("old"), expected[i].old);
    EXPECT_EQ(change.at("new"), expected[i].now);
    EXPECT_EQ(change.at("tag"), "TURB-101");
    EXPECT_TRUE(change.at("accepted").get<bool>());
    EXPECT_EQ(change.at("answer"), "0 No specific error");
    EXPECT_EQ(change.at("who"), plant::currentUser() + "@" + plant::currentMachine());
  }

  // The plant at a glance: the device polled once, its last change.
  ASSERT_EQ(ddhost({"plant", "poll", "--rounds", "1", "--store", store}).code, 0);
  const std::unique_ptr<store::Database> db = store::openStore(store);
  const Json overview = plant::overview(*db);
  ASSERT_EQ(overview.at("devices").size(), 1u);
  const Json& shown = overview["devices"][0];
  EXPECT_EQ(shown.at("tag"), "TURB-101");
  EXPECT_EQ(shown.at("deviceId"), "304113");
  EXPECT_EQ(shown.at("health"), "ok");
  EXPECT_FALSE(shown.at("readings").empty());
  for (const char* key : {"name", "label", "value", "unit"})
    EXPECT_TRUE(shown["readings"][0].contains(key)) << key;
  EXPECT_TRUE(std::regex_match(shown.at("readingsAt").get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
  EXPECT_EQ(shown.at("alerts"), Json::array());
  ASSERT_TRUE(shown.at("lastChange").is_object());
  EXPECT_EQ(shown["lastChange"].at("variable"), "manu_temperature_offset");
  EXPECT_EQ(shown["lastChange"].at("new"), "0.0 degC");
}

TEST(PlantCli, AnEditOnThePageIsInTheTrail) {
  plant_test::TempDir dir;
  const std::string store = dir.path() + "/plant.sqlite";
  ddhost_test::Served device;
  ASSERT_NE(device.port(), 0);
  ddhost_test::DdhostProcess page({"ui", "--device", hartIp(device.port()), "--port", "0",
                                   "--store", store, "--module", ddhost_test::kModule});
  int port = 0;
  for (int lines = 0; lines < 20 && port == 0; ++lines) {
    const std::optional<std::string> line = page.readLine(120s);
    if (!line) break;
    std::smatch found;
    if (std::regex_search(*line, found, std::regex(R"(open http://127\.0\.0\.1:(\d+)/)")))
      port = std::stoi(found[1]);
  }
  ASSERT_NE(port, 0) << "the page did not say where it is";
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(60, 0);
  const httplib::Result written = client.Post(
      "/api/write", R"({"name": "manu_temperature_offset", "value": "0.5"})", "application/json");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->status, 200) << written->body;
  page.stop();

  const Json trail = Json::parse(ddhost({"plant", "audit", "--json", "--store", store}).out);
  ASSERT_EQ(trail.at("changes").size(), 1u) << trail.dump(1);
  const Json& change = trail["changes"][0];
  EXPECT_EQ(change.at("program"), "ddhost ui");
  EXPECT_EQ(change.at("variable"), "manu_temperature_offset");
  EXPECT_EQ(change.at("old"), "0.0 degC");
  EXPECT_EQ(change.at("new"), "0.5 degC");
}

TEST(PlantCli, AChangeToTheSimulatedTransmitterInProcessIsNoPlantsChange) {
  plant_test::TempDir dir;
  const std::string store = dir.path() + "/plant.sqlite";
  ASSERT_EQ(
      ddhost({"write", "manu_temperature_offset", "0.5", "--device", "sim", "--store", store}).code,
      0);
  EXPECT_FALSE(std::filesystem::exists(store));
}

}  // namespace
