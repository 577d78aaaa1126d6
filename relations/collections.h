#pragma once

#include <span>
#include <string_view>

#include "model/catalogue.h"
#include "model/name.h"
#include "variables/catalogue.h"
#include "variables/measurement_help.h"

// The collections, in registration order: each member names a variable.
namespace relations {

namespace measurement_help = variables::measurement_help;

struct Member {
  std::string_view name;
  model::VariableName variable;
  std::string_view description;
  std::string_view help;
};

struct Collection {
  std::string_view name;
  std::string_view label;  // set only when the collection has one
  std::span<const Member> members;
};

// The help of DIGITAL_VALUE, which both measurement collections have.
inline constexpr std::string_view kDigitalValueHelp =
    "Field Device Variable Value- Digital value that changes magnitude with respect to time with "
    "no user intervention."
    "|fr|Valeur de la variable de l'instrument- Valeur numérique dont l'amplitude varie dans le "
    "temps sans intervention de l'utilisateur."
    "|de|Wert der Feldgerätevariablen- Digitalwert, dessen Größe sich ohne Eingriff des Benutzers "
    "zeitlich ändert."
    "|kt|fwi-rudodebaisu hennsuuno ti - yu-zano sousanasini zikanntotomoni ookisaga hennkasuru "
    "dezitarutidesu.";

inline constexpr Member meas_var[] = {
    {"DIGITAL_UNITS", "meas_value_units", "Unit|fr|Unité phys|de|Phys.Einheit|kt|tanni",
     measurement_help::kUnitsHelp},
    {"DIGITAL_VALUE", "manu_meas_value_main", "", kDigitalValueHelp},
    {"ANALOG_VALUE", "meas_analog_value", "AO|fr|AO|de|Analogausgang|kt|.b.AO.e.",
     "Analog Output- Measurable physical output which changes with respect to time, without user "
     "intervention."
     "|fr|Sortie analogique- Grandeur de sortie physique mesurable qui varie dans le temps sans "
     "intervention de l'utilisateur."
     "|de|Analogausgang- Meßbare physikalische Ausgangsgröße, die sich ohne Eingriff des Benutzers "
     "zeitlich ändert."
     "|kt|anarogusyuturyoku - yu-zano sousanasini zikanntotomoni hennkasuru, sokuteikanouna "
     "buturitekisyuturyokudesu."},
    {"PERCENT_RANGE", "meas_percent_range", "% rnge|fr|% éch|de|% Meßspanne|kt|% rennzi",
     measurement_help::kPercentRangeHelp},
    {"SENSOR_UNITS", "meas_sensor_units",
     "Snsr unit|fr|Unité capt|de|Sensoreinheit|kt|sennsa-rimiltuto",
     "Sensor Limit Units and Minimum Span Units- Engineering unit to be displayed with the Upper "
     "Sensor Limit, Lower Sensor Limit, and Minimum Span."
     "|fr|Unité des limites du capteur et de l'étendue minimale- Unité physique affichée avec la "
     "limite supérieure du capteur, la limite inférieure du capteur et l'étendue de mesure "
     "minimale."
     "|de|Einheit der Sensorgrenzen und der minimalen Meßspanne- Physikalische Einheit, mit der "
     "die obere Sensorgrenze, die untere Sensorgrenze und die minimale Meßspanne angezeigt werden."
     "|kt|sennsa-rimiltutoto saisyou supannno tanni - sennsa- zyougennti, sennsa- kagennti, "
     "saisyou supannto tomoni hyouzisareru kougaku tannidesu."},
    {"UPPER_SENSOR_LIMIT", "meas_upper_sensor_limit", "USL|fr|MaxG|de|Ob.Meßb.grenze|kt|.b.USL.e.",
     measurement_help::kUpperSensorLimitHelp},
    {"LOWER_SENSOR_LIMIT", "meas_lower_sensor_limit", "LSL|fr|MinG|de|Unt.Meßb.grenze|kt|.b.LSL.e.",
     measurement_help::kLowerSensorLimitHelp},
    {"MINIMUM_SPAN", "meas_minimum_span", "Min span|fr|EMR mini|de|Min.Meßspanne|kt|saisyou supann",
     measurement_help::kMinimumSpanHelp},
    {"SENSOR_SERIAL_NUMBER", "meas_sensor_serial_number",
     "Snsr s/n|fr|N° série capt|de|Sensor Seriennr.|kt|sennsa- .b.S/N.e.",
     measurement_help::kSensorSerialNumberHelp},
    {"ALARM_CODE", "meas_alarm_select",
     "AO Alrm typ|fr|Type al SA|de|An.ausg.Alarmtyp|kt|.b.AO .e.ara-mutaipu",
     measurement_help::kAlarmTypeHelp},
    {"TRANSFER_FUNCTION", "meas_transfer_function",
     "Xfer fnctn|fr|Fonct tr|de|Uebertr.funkt.|kt|dennsou taipu",
     measurement_help::kTransferFunctionHelp},
    {"RANGE_UNITS", "meas_value_units", "Rnge unit|fr|Unité échelle|de|Einheit|kt|rennzi tanni",
     "Range Unit- Engineering unit to be displayed with the Upper Range Value and Lower Range "
     "Value."
     "|fr|Unité d'échelle- Unité physique affichée avec la valeur haute d'échelle et la valeur "
     "basse d'échelle."
     "|de|Einheit der Meßspanne- Physikalische Einheit, mit der Meßende und Meßanfang angezeigt "
     "werden."
     "|kt|rennzi tanni - rennzi zyougenntito rennzi kagenntito tomoni hyouzisareru kougaku "
     "tannidesu."},
    {"UPPER_RANGE_VALUE", "meas_upper_range_value", "URV|fr|VHE|de|Meßende|kt|.b.URV.e.",
     measurement_help::kUpperRangeValueHelp},
    {"LOWER_RANGE_VALUE", "meas_lower_range_value", "LRV|fr|VBE|de|Meßanfang|kt|.b.LRV.e.",
     measurement_help::kLowerRangeValueHelp},
    {"DAMPING_VALUE", "meas_damping_value", "Damp|fr|Amort|de|Dämpfung|kt|dannpinngu",
     measurement_help::kDampingValueHelp},
};

inline constexpr Member meas_var_sv[] = {
    {"DIGITAL_UNITS", "meas_value_units_sv", "Unit|fr|Unité phys|de|Phys.Einheit|kt|tanni",
     measurement_help::kUnitsHelp},
    {"DIGITAL_VALUE", "manu_meas_value_sv", "", kDigitalValueHelp},
};

inline constexpr Member DTMData[] = {
    {"TAG", "tag", "", ""},
    {"ADDRESSNr", "polling_address", "", ""},
};

inline constexpr Collection kCollections[] = {
    {"meas_var", "PV|fr|VP|de|PV|kt|.b.PV.e.", meas_var},
    {"meas_var_sv", "SV|fr|SV|de|SV|kt|.b.SV.e.", meas_var_sv},
    {"DTMData", "", DTMData},
};

inline constexpr auto kCollectionNames = model::namesOf(kCollections);
static_assert(model::unique(kCollectionNames), "a collection is described twice");
inline constexpr model::NameIndex kCollectionNameIndex{kCollectionNames};

// `member` is a member of the collection.
constexpr bool hasMember(std::string_view collection, std::string_view member) {
  for (const Collection& entry : kCollections)
    if (entry.name == collection)
      for (const Member& own : entry.members)
        if (own.name == member) return true;
  return false;
}

}  // namespace relations

template <>
struct model::Registered<host::ItemKind::Collection> {
  static constexpr std::span<const std::string_view> names = relations::kCollectionNames;
};
