#pragma once

#include <string>
#include <string_view>

#include "store/database.h"

// The one place the two engines' SQL differs. Statements are written once with `?` placeholders
// and these tokens; upserts (INSERT ... ON CONFLICT ... DO UPDATE) and everything else are
// spelled alike in both engines.
//   {id}   an automatically numbered primary key
//   {now}  the engine's clock in milliseconds since 1970 (PostgreSQL: the server's, so that
//          pollers on several machines agree on lease expiry)
namespace store {

// The statement for this engine: tokens replaced; for PostgreSQL, with `placeholders`, every
// `?` outside a quoted literal numbered ($1, $2, ...). StoreError for an unknown token.
std::string forEngine(std::string_view sql, Engine engine, bool placeholders = true);

}  // namespace store
