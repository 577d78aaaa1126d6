#pragma once

#include <string_view>

#include "variables/model.h"

namespace variables {

// The four special codes that close the standard tables.
inline constexpr std::string_view kNotUsed =
    "Not used|fr|Non utilisé|de|Nicht verwendet|kt|siyousinai";
inline constexpr std::string_view kNone = "None|fr|Néant|de|Kein|kt|nasi";
inline constexpr std::string_view kUnknown = "Unknown|fr|Inconnu|de|Unbekannt|kt|mikakuninn";
inline constexpr std::string_view kSpecial = "Spcl|fr|Spécial|de|Sonder|kt|supesyaru";

// The three long standard tables.
extern const EnumEntry kUnitsCodeEntries[132];
extern const EnumEntry kMaterialCodeEntries[33];
extern const EnumEntry kCompanyIdentificationCodeEntries[79];

}  // namespace variables
