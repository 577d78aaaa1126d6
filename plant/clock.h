#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

// Times as the plant store keeps them: milliseconds since 1970, UTC.
namespace plant {

std::int64_t nowMs();
// "2026-12-13T19:03:14Z".
std::string isoTime(std::int64_t ms);
// isoTime, or null for 0 (never).
nlohmann::json isoOrNull(std::int64_t ms);

}  // namespace plant
