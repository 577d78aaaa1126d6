#pragma once

#include <string_view>

// Texts the device-specific variables share.
namespace variables::texts {

inline constexpr std::string_view kDegC = "degC|fr|°C|de|°C|kt|.b.degC.e.";
inline constexpr std::string_view kSeconds = "s|kt|.b.s.e.";
inline constexpr std::string_view kMinutes = "min|de|Min.|kt|.b.min.e.";
inline constexpr std::string_view kPercent = "%|kt|%";
inline constexpr std::string_view kMilliamps = "mA|kt|.b.mA.e.";
inline constexpr std::string_view kOff = "Off|fr|Arrêt|de|Aus|kt|.b.Off.e.";
inline constexpr std::string_view kOn = "On|fr|Marche|de|Ein|kt|.b.On.e.";
inline constexpr std::string_view kNo = "No|fr|Non|de|Nein|kt|.b.No.e.";
inline constexpr std::string_view kYes = "Yes|fr|Oui|de|Ja|kt|.b.Yes.e.";

}  // namespace variables::texts
