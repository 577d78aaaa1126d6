#pragma once

#include <memory>
#include <string>

#include "store/database.h"

namespace store {

// A PostgreSQL database through libpq, by a connection URI ("postgresql://user@host/db",
// "postgresql:///db?host=/run/dir").
std::unique_ptr<Database> openPostgres(const std::string& uri);

}  // namespace store
