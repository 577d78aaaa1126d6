#pragma once

#include "variables/common_tables.h"
#include "variables/measurement_help.h"
#include "variables/model.h"

namespace variables::range {

// Index, unit and range variables: the auxiliary variables the commands index arrays and carry
// units with, and the primary measurement in the common HART way.

// An auxiliary variable that selects an element of `array`.
constexpr VariableSpec index(std::string_view name, std::string_view array) {
  return {.name = name,
          .label = "",
          .classes = {Class::HostLocal},
          .kind = Kind::Index,
          .size = 1,
          .indexedArray = array};
}

// An auxiliary integer that carries a unit through a unit relation.
constexpr VariableSpec integerUnit(std::string_view name) {
  return {.name = name,
          .label = "",
          .classes = {Class::Units},
          .kind = Kind::UnsignedInteger,
          .size = 1};
}

// An auxiliary variable whose single entry is its unit.
constexpr VariableSpec unit(std::string_view name, const EnumEntry (&entry)[1]) {
  return {.name = name,
          .label = "",
          .classes = {Class::Units},
          .kind = Kind::Enumerated,
          .size = 1,
          .largest = entry[0].value,
          .entries = entry,
          .handling = Handling::Read};
}

inline constexpr EnumEntry kUnitNone[] = {{251, ""}};

inline constexpr EnumEntry kUnitDeg[] = {
    {32, "degC|fr|°C|de|°C|kt|.b.degC.e.",
     "Degrees Celsius|fr|Degrés Celsius|de|Grad Celsius|kt|.b.Deg .e.serusiusu"}};

inline constexpr EnumEntry kUnitMA[] = {
    {39, "mA|kt|.b.mA.e.", "Milliamperes|fr|Milliampères|de|Milliampere|kt|miriannpea"}};

inline constexpr EnumEntry kUnitSec[] = {{51, "s|kt|.b.s.e."}};

inline constexpr EnumEntry kUnitMin[] = {{50, "min|de|Min.|kt|.b.min.e."}};

inline constexpr EnumEntry kUnitPercent[] = {{57, "%|kt|%"}};

inline constexpr EnumEntry kUnitFNU[] = {{246, "FNU"}};

inline constexpr std::string_view kUnitsLabel =
    "PV unit|fr|Unité VP|de|PV phys.Einheit|kt|.b.PV .e.tanni";

inline constexpr EnumEntry kValueUnits[] = {
    {246, "FNU"},   {244, "NTU"},  {247, "ppm"},  {245, "mg/l"}, {97, "g/l"},
    {57, "%|kt|%"}, {200, "kg/l"}, {201, "t/m3"}, {251, kNone},
};

inline constexpr EnumEntry kValueUnitsSv[] = {
    {32, "°C"},    {33, "°F"},  {39, "mA"},     {246, "FNU"},  {244, "NTU"},  {247, "ppm"},
    {245, "mg/l"}, {97, "g/l"}, {57, "%|kt|%"}, {200, "kg/l"}, {201, "t/m3"}, {251, kNone},
};

// The sensor unit is whatever the entry's source table (the standard unit table) calls its code
// 250 at the time of the call.
void sensorUnits(const model::Context&, const VariableSpec&, const EnumEntries& entries);

inline constexpr EnumEntry kAlarmSelect[] = {
    {0, "Hi|fr|Haut|de|Hoch"}, {1, "Lo|fr|Bas|de|Tief"}, {251, kNone}, {253, kSpecial}};

inline constexpr EnumEntry kTransferFunction[] = {
    {0, "Linear|fr|Linéaire|de|Linear|kt|rinia"},
    {1, "Sq root|fr|Racine carrée|de|Radiziert|kt|sukuwhea ru-to"},
    {253, kSpecial},
};

inline constexpr VariableSpec kEntries[] = {
    index("variable_array_main_index", "variable_array_main"),
    {.name = "current_input_enabled",
     .classes = {Class::Identification},
     .kind = Kind::UnsignedInteger,
     .size = 1,
     .handling = Handling::Read},
    index("variable_array_index_manu_mode", "variable_array_manu_mode"),
    index("variable_array_index_manu_mode_1", "variable_array_manu_mode_1"),
    integerUnit("unit_manu_mode"),
    index("variable_array_index_2_lin", "variable_array_2_lin"),
    index("variable_array_index_2_lin_c2_meas_val", "variable_array_2_lin_c2_meas_val"),
    index("variable_array_index_2_sim", "variable_array_2_sim"),
    index("variable_array_index_2_tab", "variable_array_2_tab"),
    index("variable_array_index_2_tab_c2_meas_val", "variable_array_2_tab_c2_meas_val"),
    index("variable_array_index_4_pvtemp", "variable_array_4_pvtemp"),
    index("variable_array_index_4_PID", "variable_array_4_PID"),
    index("variable_array_index_4_timer", "variable_array_4_timer"),
    index("variable_array_index_4_clean", "variable_array_4_clean"),
    integerUnit("unit_manu_conc_tab_concentration"),
    integerUnit("unit_manu_alarm_delay"),
    unit("unit_none", kUnitNone),
    unit("unit_deg", kUnitDeg),
    unit("unit_mA", kUnitMA),
    unit("unit_sec", kUnitSec),
    unit("unit_min", kUnitMin),
    unit("unit_percent", kUnitPercent),
    unit("unit_FNU", kUnitFNU),
    {.name = "meas_value_units",
     .label = kUnitsLabel,
     .classes = {Class::Settings},
     .help = measurement_help::kUnitsHelp,
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 251,
     .entries = kValueUnits},
    {.name = "meas_value_units_sv",
     .label = kUnitsLabel,
     .classes = {Class::Settings},
     .help = measurement_help::kUnitsHelp,
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 251,
     .entries = kValueUnitsSv},
    {.name = "meas_analog_value",
     .label = "AO1|fr|SA1|de|AA1|kt|.b.AO1.e.",
     .classes = {Class::AnalogOutput, Class::Dynamic},
     .help = "Analog Output Value- Value that tracks the Digital Value representation, under "
             "normal operating modes."
             "|fr|Valeur de la sortie analogique- Valeur qui suit la valeur numérique dans les "
             "modes de fonctionnement normaux."
             "|de|Wert des Analogausgangs- Wert, der im normalen Betrieb dem digitalen Wert folgt."
             "|kt|anarogusyuturyokuti - tuuzyouno dousamo-dodeha dezitarutini tuizuisuru ti.",
     .unit = "mA|kt|.b.mA.e.",
     .kind = Kind::Float,
     .display = ".2f",
     .handling = Handling::Read},
    {.name = "meas_percent_range",
     .label = "PV % rnge|fr|% échelle VP|de|PV % Meßspanne|kt|.b.PV %.e.rennzi",
     .classes = {Class::Settings, Class::Dynamic},
     .help = measurement_help::kPercentRangeHelp,
     .unit = "%|kt|%",
     .kind = Kind::Float,
     .display = ".2f",
     .handling = Handling::Read},
    {.name = "meas_sensor_units",
     .label = kUnitsLabel,
     .classes = {Class::Settings},
     .help = measurement_help::kUnitsHelp,
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 250,
     .descriptionsFrom = "units_code",
     .entriesProc = sensorUnits,
     .handling = Handling::Read},
    {.name = "meas_upper_sensor_limit",
     .label = "PV USL|fr|MaxG VP|de|PV ob.Meßb.grenze|kt|.b.PV USL.e.",
     .classes = {Class::TableAndLimits},
     .help = measurement_help::kUpperSensorLimitHelp,
     .kind = Kind::Float,
     .display = ".2f",
     .edit = ".2f",
     .handling = Handling::Read},
    {.name = "meas_lower_sensor_limit",
     .label = "PV LSL|fr|MinG VP|de|PV unt.Meßb.gr.|kt|.b.PV LSL.e.",
     .classes = {Class::TableAndLimits},
     .help = measurement_help::kLowerSensorLimitHelp,
     .kind = Kind::Float,
     .display = ".2f",
     .edit = ".2f",
     .handling = Handling::Read},
    {.name = "meas_minimum_span",
     .label = "PV Min span|fr|EMR mini VP|de|PV min.Meßspanne|kt|.b.PV .e.saisyou supann",
     .classes = {Class::Settings},
     .help = measurement_help::kMinimumSpanHelp,
     .kind = Kind::Float,
     .display = ".2f",
     .edit = ".2f",
     .handling = Handling::Read},
    {.name = "meas_sensor_serial_number",
     .label = "PV Snsr s/n|fr|N° série capt VP|de|PV Sens. Seriennr|kt|.b.PV .e.sennsa- .b.S/N.e.",
     .classes = {Class::Identification},
     .help = measurement_help::kSensorSerialNumberHelp,
     .kind = Kind::UnsignedInteger,
     .size = 3,
     .display = "7d",
     .edit = "7d",
     .handling = Handling::Read},
    {.name = "meas_alarm_select",
     .label = "AO Alrm typ|fr|Type al SA|de|An.ausg.Alarmtyp|kt|.b.AO .e.ara-mutaipu",
     .classes = {Class::AnalogOutput},
     .help = measurement_help::kAlarmTypeHelp,
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 253,
     .entries = kAlarmSelect,
     .handling = Handling::Read},
    {.name = "meas_transfer_function",
     .label = "Xfer fnctn|fr|Fonct tr|de|Uebertr.funkt.|kt|dennsou taipu",
     .classes = {Class::AnalogOutput},
     .help = measurement_help::kTransferFunctionHelp,
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 253,
     .entries = kTransferFunction,
     .handling = Handling::Read},
    {.name = "meas_upper_range_value",
     .label = "PV URV|fr|VHE VP|de|PV Meßende|kt|.b.PV URL.e.",
     .classes = {Class::Settings},
     .help = measurement_help::kUpperRangeValueHelp,
     .kind = Kind::Float,
     .display = ".2f",
     .edit = ".2f"},
    {.name = "meas_lower_range_value",
     .label = "PV LRV|fr|VBE VP|de|PV Meßanfang|kt|.b.PV LRV.e.",
     .classes = {Class::Settings},
     .help = measurement_help::kLowerRangeValueHelp,
     .kind = Kind::Float,
     .display = ".2f",
     .edit = ".2f"},
    {.name = "meas_damping_value",
     .label = "PV Damp|fr|Amortissement VP|de|Dämpfung PV|kt|.b.PV .e.dannpinngu",
     .classes = {Class::Settings},
     .help = measurement_help::kDampingValueHelp,
     .unit = "s|kt|.b.s.e.",
     .kind = Kind::Float,
     .display = ".6f",
     .edit = ".6f"},
};

}  // namespace variables::range
