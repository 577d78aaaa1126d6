#pragma once

#include "store/database.h"

namespace store {

// The schema version this ddhost writes.
int schemaVersion();

// Creates the schema or brings it up to schemaVersion(), one step per version, each in one
// transaction with its version row (two processes opening a new store at once take turns).
// StoreError for a store written by a newer ddhost.
void migrate(Database& db);

// The version the store holds (0: empty).
int storedVersion(Database& db);

}  // namespace store
