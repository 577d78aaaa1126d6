#pragma once

#include <memory>
#include <string>

#include "store/database.h"

namespace store {

// An SQLite file, created with its folders when missing. Several processes may share it: writers
// wait for each other (a busy timeout) instead of failing.
std::unique_ptr<Database> openSqlite(const std::string& path);

}  // namespace store
