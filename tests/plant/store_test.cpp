// The store on both engines: its schema, its transactions, the dialect, the append-only trail.

#include <gtest/gtest.h>

#include "plant/alerts.h"
#include "plant/audit.h"
#include "plant/inventory.h"
#include "store/dialect.h"
#include "store/schema.h"
#include "tests/plant/store_fixture.h"

namespace {

using plant_test::Kind;

class Engines : public testing::TestWithParam<Kind> {
 protected:
  plant_test::TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(Both, Engines, testing::Values(Kind::Sqlite, Kind::Postgres),
                         plant_test::kindName);

plant::PlantDevice device(std::int64_t id, std::optional<std::string> tag, std::int64_t seen) {
  plant::PlantDevice d;
  d.manufacturerId = 17;
  d.deviceType = 149;
  d.deviceId = id;
  d.manufacturer = "Veltmark";
  d.model = "Quorvane ZTR2X3";
  d.url = "hart-ip://127.0.0.1:5094";
  d.address = 1;
  d.tag = std::move(tag);
  d.lastSeen = seen;
  return d;
}

plant::AuditEntry change(const std::string& variable) {
  plant::AuditEntry entry;
  entry.at = 1000;
  entry.who = "tester";
  entry.machine = "bench";
  entry.program = "ddhost write";
  entry.change.url = "hart-ip://127.0.0.1";
  entry.change.variable = variable;
  entry.change.label = variable;
  entry.change.before = "1";
  entry.change.after = "2";
  entry.change.answer = "0 No specific error";
  entry.change.accepted = true;
  return entry;
}

TEST_P(Engines, TheSchemaIsCreatedOnceAndOpeningAgainLeavesItAsItIs) {
  PLANT_STORE_OR_SKIP(url, GetParam(), dir_);
  store::openStore(url);
  const std::unique_ptr<store::Database> again = store::openStore(url);
  EXPECT_EQ(store::storedVersion(*again), store::schemaVersion());
  EXPECT_EQ(again->query("SELECT COUNT(*) FROM schema_version").at(0).integer(0),
            store::schemaVersion());
}

TEST_P(Engines, AStoreOfANewerSchemaIsRefusedUntouched) {
  PLANT_STORE_OR_SKIP(url, GetParam(), dir_);
  store::openStore(url)->query("INSERT INTO schema_version (version) VALUES (?)",
                               {std::int64_t{store::schemaVersion() + 1}});
  try {
    store::openStore(url);
    FAIL() << "a newer store was opened";
  } catch (const store::StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("newer than this ddhost knows"), std::string::npos)
        << e.what();
  }
}

TEST_P(Engines, TheTrailRefusesEveryUpdateAndDeleteWhoeverAsks) {
  PLANT_STORE_OR_SKIP(url, GetParam(), dir_);
  const std::unique_ptr<store::Database> db = store::openStore(url);
  plant::appendAudit(*db, change("tag"));
  for (const char* statement : {"UPDATE audit SET new_value = 'forged'", "DELETE FROM audit"}) {
    SCOPED_TRACE(statement);
    try {
      db->query(statement);
      ADD_FAILURE() << "the trail was changed";
    } catch (const store::StoreError& e) {
      EXPECT_NE(std::string(e.what()).find("append-only"), std::string::npos) << e.what();
    }
  }
  const std::vector<plant::AuditEntry> trail = plant::auditTrail(*db, std::nullopt);
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].change.after, "2");
}

TEST_P(Engines, AFailedTransactionLeavesNothingHalfWritten) {
  PLANT_STORE_OR_SKIP(url, GetParam(), dir_);
  const std::unique_ptr<store::Database> db = store::openStore(url);
  EXPECT_THROW(db->transaction([&] {
    plant::recordDevice(*db, device(1, "FIT-1", 10));
    plant::appendAudit(*db, change("tag"));
    throw std::runtime_error("the process dies here");
  }),
               std::runtime_error);
  EXPECT_TRUE(plant::listDevices(*db).empty());
  EXPECT_TRUE(plant::auditTrail(*db, std::nullopt).empty());
}

TEST_P(Engines, PlaceholdersAreNumberedOutsideQuotedTextOnly) {
  PLANT_STORE_OR_SKIP(url, GetParam(), dir_);
  const std::unique_ptr<store::Database> db = store::openStore(url);
  const store::Rows rows = db->query("SELECT 'why?', ?, ?", {std::string("a'b"), std::int64_t{7}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text(0), "why?");
  EXPECT_EQ(rows[0].text(1), "a'b");
  EXPECT_EQ(rows[0].integer(2), 7);
}

TEST_P(Engines, ADeviceSeenAgainKeepsItsFirstSightingAndItsTagWhenNoneIsGiven) {
  PLANT_STORE_OR_SKIP(url, GetParam(), dir_);
  const std::unique_ptr<store::Database> db = store::openStore(url);
  const std::int64_t id = plant::recordDevice(*db, device(304113, "FIT-1", 1000));
  plant::PlantDevice moved = device(304113, std::nullopt, 5000);
  moved.url = "serial:/dev/ttyUSB0";
  moved.address = 4;
  EXPECT_EQ(plant::recordDevice(*db, moved), id);
  const std::vector<plant::PlantDevice> devices = plant::listDevices(*db);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].tag, "FIT-1");
  EXPECT_EQ(devices[0].url, "serial:/dev/ttyUSB0");
  EXPECT_EQ(devices[0].address, 4);
  EXPECT_EQ(devices[0].firstSeen, 1000);
  EXPECT_EQ(devices[0].lastSeen, 5000);
  EXPECT_EQ(plant::findDevice(*db, "304113")->id, id);
  EXPECT_FALSE(plant::findDevice(*db, "FIT-2"));
}

TEST_P(Engines, AlertsAreRaisedOnceAndClearedWhenTheirConditionGoes) {
  PLANT_STORE_OR_SKIP(url, GetParam(), dir_);
  const std::unique_ptr<store::Database> db = store::openStore(url);
  const std::int64_t id = plant::recordDevice(*db, device(1, "FIT-1", 10));
  struct Step {
    std::set<std::string> active;
    std::vector<std::string> raised;
    std::vector<std::string> cleared;
  };
  const std::vector<Step> steps = {
      {{"malfunction"}, {"malfunction"}, {}}, {{"malfunction", "saturated"}, {"saturated"}, {}},
      {{"saturated"}, {}, {"malfunction"}},   {{}, {}, {"saturated"}},
      {{"malfunction"}, {"malfunction"}, {}},
  };
  std::int64_t at = 100;
  for (const Step& step : steps) {
    db->transaction([&] {
      const plant::AlertChanges changes = plant::updateAlerts(*db, id, step.active, at += 10);
      EXPECT_EQ(changes.raised, step.raised);
      EXPECT_EQ(changes.cleared, step.cleared);
    });
  }
  const std::vector<plant::Alert> history = plant::alertHistory(*db, id);
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].text, "malfunction");
  EXPECT_EQ(history[0].raised, 110);
  EXPECT_EQ(history[0].cleared, 130);
  EXPECT_EQ(history[2].cleared, 0);
  EXPECT_EQ(plant::openAlerts(*db, id).size(), 1u);
}

TEST(Postgres, TheToolsRoleMayAppendToTheTrailAndReadItButNeverChangeIt) {
  plant_test::TempDir dir;
  PLANT_STORE_OR_SKIP(url, Kind::Postgres, dir);
  const std::unique_ptr<store::Database> owner = store::openStore(url);
  owner->script("CREATE ROLE technician LOGIN IN ROLE ddhost_tools");
  const std::string asTechnician = url.substr(0, url.rfind("&user=")) + "&user=technician";
  const std::unique_ptr<store::Database> technician = store::openStore(asTechnician);
  plant::appendAudit(*technician, change("tag"));
  EXPECT_EQ(plant::auditTrail(*technician, std::nullopt).size(), 1u);
  for (const char* statement :
       {"UPDATE audit SET new_value = 'forged'", "DELETE FROM audit", "TRUNCATE audit"}) {
    SCOPED_TRACE(statement);
    try {
      technician->query(statement);
      ADD_FAILURE() << "the technician changed the trail";
    } catch (const store::StoreError& e) {
      EXPECT_NE(std::string(e.what()).find("permission denied"), std::string::npos) << e.what();
    }
  }
  // The pollers' tables are theirs to keep.
  EXPECT_NO_THROW(plant::recordDevice(*technician, device(1, "FIT-1", 10)));
}

TEST(Dialect, EachEngineGetsItsOwnSpellingOfTheTokens) {
  EXPECT_EQ(store::forEngine("SELECT ? FROM t WHERE a = ? AND b = '?'", store::Engine::Postgres),
            "SELECT $1 FROM t WHERE a = $2 AND b = '?'");
  EXPECT_EQ(store::forEngine("SELECT ?", store::Engine::Sqlite), "SELECT ?");
  EXPECT_NE(store::forEngine("CREATE TABLE t (id {id})", store::Engine::Sqlite).find("INTEGER"),
            std::string::npos);
  EXPECT_NE(store::forEngine("CREATE TABLE t (id {id})", store::Engine::Postgres).find("BIGSERIAL"),
            std::string::npos);
  EXPECT_THROW(store::forEngine("SELECT {nothing}", store::Engine::Sqlite), store::StoreError);
}

TEST(StoreUrl, APasswordIsNeverShown) {
  EXPECT_EQ(store::shownUrl("postgresql://poller:s3cret@db.plant/ddhost"),
            "postgresql://poller:****@db.plant/ddhost");
  EXPECT_EQ(store::shownUrl("/var/lib/plant.sqlite"), "/var/lib/plant.sqlite");
}

}  // namespace
