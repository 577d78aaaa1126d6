#include "store/schema.h"

#include <array>
#include <string_view>

namespace store {
namespace {

// One version of the schema: what both engines run, then what only one of them does.
struct Step {
  int version;
  std::string_view common;
  std::string_view sqlite;
  std::string_view postgres;
};

// Times are milliseconds since 1970 (UTC); a device is its identity (manufacturer, device type,
// device id), wherever it is reached.
constexpr std::string_view kTablesV1 = R"(
CREATE TABLE devices (
  id {id},
  manufacturer_id BIGINT NOT NULL,
  device_type BIGINT NOT NULL,
  device_id BIGINT NOT NULL,
  manufacturer TEXT NOT NULL,
  model TEXT NOT NULL,
  url TEXT NOT NULL,
  address BIGINT NOT NULL,
  tag TEXT,
  first_seen BIGINT NOT NULL,
  last_seen BIGINT NOT NULL,
  UNIQUE (manufacturer_id, device_type, device_id));
CREATE TABLE readings (
  id {id},
  device BIGINT NOT NULL REFERENCES devices(id),
  at BIGINT NOT NULL,
  name TEXT NOT NULL,
  label TEXT NOT NULL,
  value TEXT NOT NULL,
  unit TEXT NOT NULL);
CREATE INDEX readings_by_device ON readings (device, at);
CREATE TABLE polls (
  id {id},
  device BIGINT NOT NULL REFERENCES devices(id),
  at BIGINT NOT NULL,
  poller TEXT NOT NULL,
  answered BIGINT NOT NULL);
CREATE INDEX polls_by_device ON polls (device, at);
CREATE TABLE alerts (
  id {id},
  device BIGINT NOT NULL REFERENCES devices(id),
  alert TEXT NOT NULL,
  raised BIGINT NOT NULL,
  cleared BIGINT);
CREATE INDEX alerts_by_device ON alerts (device, cleared);
CREATE TABLE configurations (
  id {id},
  device BIGINT NOT NULL REFERENCES devices(id),
  at BIGINT NOT NULL,
  reason TEXT NOT NULL,
  content TEXT NOT NULL);
CREATE TABLE leases (
  device BIGINT PRIMARY KEY REFERENCES devices(id),
  holder TEXT NOT NULL,
  expires BIGINT NOT NULL,
  due BIGINT NOT NULL DEFAULT 0,
  config_due BIGINT NOT NULL DEFAULT 0,
  looked BIGINT NOT NULL DEFAULT 0);
CREATE TABLE pollers (
  name TEXT PRIMARY KEY,
  expires BIGINT NOT NULL);
CREATE TABLE audit (
  id {id},
  at BIGINT NOT NULL,
  who TEXT NOT NULL,
  machine TEXT NOT NULL,
  program TEXT NOT NULL,
  url TEXT NOT NULL,
  address BIGINT NOT NULL,
  manufacturer_id BIGINT,
  device_type BIGINT,
  device_id BIGINT,
  tag TEXT,
  variable TEXT NOT NULL,
  label TEXT NOT NULL,
  old_value TEXT,
  new_value TEXT,
  answer TEXT NOT NULL,
  accepted BIGINT NOT NULL);
CREATE INDEX audit_by_device ON audit (device_id, at);
)";

// The trail is only ever appended to, whoever asks.
constexpr std::string_view kAppendOnlySqlite = R"(
CREATE TRIGGER audit_no_update BEFORE UPDATE ON audit
  BEGIN SELECT RAISE(ABORT, 'the audit trail is append-only'); END;
CREATE TRIGGER audit_no_delete BEFORE DELETE ON audit
  BEGIN SELECT RAISE(ABORT, 'the audit trail is append-only'); END;
)";

// The same trigger, and the role the pollers and the tools log in through (GRANT ddhost_tools
// TO a login role): it may insert into the trail and read it, never update or delete it.
// Created only when the migrating role may create roles.
constexpr std::string_view kAppendOnlyPostgres = R"(
CREATE FUNCTION audit_append_only() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'the audit trail is append-only';
END $$;
CREATE TRIGGER audit_no_change BEFORE UPDATE OR DELETE OR TRUNCATE ON audit
  FOR EACH STATEMENT EXECUTE FUNCTION audit_append_only();
DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'ddhost_tools')
     AND (SELECT rolsuper OR rolcreaterole FROM pg_roles WHERE rolname = current_user) THEN
    CREATE ROLE ddhost_tools NOLOGIN;
  END IF;
  IF EXISTS (SELECT FROM pg_roles WHERE rolname = 'ddhost_tools') THEN
    GRANT SELECT, INSERT, UPDATE, DELETE
      ON devices, readings, polls, alerts, configurations, leases, pollers TO ddhost_tools;
    GRANT SELECT, INSERT ON audit TO ddhost_tools;
    GRANT SELECT ON schema_version TO ddhost_tools;
    GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO ddhost_tools;
    REVOKE UPDATE, DELETE, TRUNCATE ON audit FROM PUBLIC;
  END IF;
END $$;
)";

constexpr std::array kSteps = {
    Step{1, kTablesV1, kAppendOnlySqlite, kAppendOnlyPostgres},
};

// Whether the store has its version table: asked first, since a role that may only use the
// tables (ddhost_tools) may not even ask to create one that exists.
constexpr std::string_view kHasVersionsSqlite =
    "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'";
constexpr std::string_view kHasVersionsPostgres =
    "SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema() AND "
    "tablename = 'schema_version'";

// Two processes creating the schema at once take turns: SQLite's transactions already hold
// the write lock (BEGIN IMMEDIATE), PostgreSQL's take this lock.
constexpr std::string_view kSerialisePostgres = "SELECT pg_advisory_xact_lock(7402291)";

}  // namespace

int schemaVersion() {
  return kSteps.back().version;
}

int storedVersion(Database& db) {
  const Rows rows = db.query("SELECT MAX(version) FROM schema_version");
  return rows.empty() ? 0 : static_cast<int>(rows.front().integer(0));
}

void migrate(Database& db) {
  db.transaction([&] {
    if (db.engine() == Engine::Postgres) db.query(std::string(kSerialisePostgres));
    const bool sqlite = db.engine() == Engine::Sqlite;
    if (db.query(std::string(sqlite ? kHasVersionsSqlite : kHasVersionsPostgres))
            .at(0)
            .integer(0) == 0)
      db.script("CREATE TABLE schema_version (version BIGINT NOT NULL)");
    const int stored = storedVersion(db);
    if (stored > schemaVersion())
      throw StoreError("the store has schema version " + std::to_string(stored) +
                       ", newer than this ddhost knows (" + std::to_string(schemaVersion()) +
                       "); use a newer ddhost");
    for (const Step& step : kSteps) {
      if (step.version <= stored) continue;
      db.script(std::string(step.common));
      db.script(std::string(sqlite ? step.sqlite : step.postgres));
      db.query("INSERT INTO schema_version (version) VALUES (?)",
               {static_cast<std::int64_t>(step.version)});
    }
  });
}

}  // namespace store
