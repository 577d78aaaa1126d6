#include "variables/common_tables.h"
#include "variables/device_variables.h"

namespace variables {
namespace {

// Index, unit and range variables: the auxiliary variables the commands index arrays and carry
// units with, and the primary measurement in the common HART way.

// An auxiliary variable that selects an element of `array`.
constexpr VariableSpec index(std::string_view name, std::string_view array) {
  return {.name = name,
          .label = "",
          .classes = {12},
          .kind = Kind::Index,
          .size = 1,
          .indexedArray = array};
}

// An auxiliary integer that carries a unit through a unit relation.
constexpr VariableSpec integerUnit(std::string_view name) {
  return {.name = name, .label = "", .classes = {3}, .kind = Kind::UnsignedInteger, .size = 1};
}

// An auxiliary variable whose single entry is its unit.
constexpr VariableSpec unit(std::string_view name, const EnumEntry (&entry)[1]) {
  return {.name = name,
          .label = "",
          .classes = {3},
          .kind = Kind::Enumerated,
          .size = 1,
          .largest = entry[0].value,
          .entries = entry,
          .handling = Handling::Read};
}

constexpr EnumEntry kUnitNone[] = {{251, ""}};
constexpr EnumEntry kUnitDeg[] = {
    {32, "degC|fr|°C|de|°C|kt|.b.degC.e.",
     "Degrees Celsius|fr|Degrés Celsius|de|Grad Celsius|kt|.b.Deg .e.serusiusu"}};
constexpr EnumEntry kUnitMA[] = {
    {39, "mA|kt|.b.mA.e.", "Milliamperes|fr|Milliampères|de|Milliampere|kt|miriannpea"}};
constexpr EnumEntry kUnitSec[] = {{51, "s|kt|.b.s.e."}};
constexpr EnumEntry kUnitMin[] = {{50, "min|de|Min.|kt|.b.min.e."}};
constexpr EnumEntry kUnitPercent[] = {{57, "%|kt|%"}};
constexpr EnumEntry kUnitFNU[] = {{246, "FNU"}};

constexpr std::string_view kUnitsLabel = "PV unit|fr|Unité VP|de|PV phys.Einheit|kt|.b.PV .e.tanni";
constexpr std::string_view kUnitsHelp =
    "Field Device Variable Unit- Engineering unit to be displayed with the Digital Value "
    "representation, Minimum Span, Upper Range Value, Lower Range Value, Lower Sensor Limit, and "
    "Upper Sensor Limit."
    "|fr|Unité de la variable de l'instrument- Unité physique affichée avec la valeur numérique, "
    "l'étendue minimale, la valeur haute d'échelle, la valeur basse d'échelle, la limite basse du "
    "capteur et la limite haute du capteur."
    "|de|Einheit der Feldgerätevariablen- Physikalische Einheit, die mit dem digitalen Wert, der "
    "minimalen Meßspanne, dem Meßende, dem Meßanfang sowie der unteren und der oberen "
    "Sensorgrenze angezeigt wird."
    "|kt|fwi-rudodebaisu hennsuuno tanni - dezitaruti, saisyou supann, zyougenn rennzi ti, kagenn "
    "rennzi ti, sennsa- kagenn oyobi sennsa- zyougennto tomoni hyouzisareru kougyou tanni.";

constexpr EnumEntry kValueUnits[] = {
    {246, "FNU"},   {244, "NTU"},  {247, "ppm"},  {245, "mg/l"}, {97, "g/l"},
    {57, "%|kt|%"}, {200, "kg/l"}, {201, "t/m3"}, {251, kNone},
};
constexpr EnumEntry kValueUnitsSv[] = {
    {32, "°C"},    {33, "°F"},  {39, "mA"},     {246, "FNU"},  {244, "NTU"},  {247, "ppm"},
    {245, "mg/l"}, {97, "g/l"}, {57, "%|kt|%"}, {200, "kg/l"}, {201, "t/m3"}, {251, kNone},
};

// The sensor unit is whatever the standard unit table calls its code 250 at the time of the call.
void sensorUnits(const driver::Host&, const EnumEntries& entries) {
  entries.addCopied(250, "units_code");
}

constexpr EnumEntry kAlarmSelect[] = {
    {0, "Hi|fr|Haut|de|Hoch"}, {1, "Lo|fr|Bas|de|Tief"}, {251, kNone}, {253, kSpecial}};
constexpr EnumEntry kTransferFunction[] = {
    {0, "Linear|fr|Linéaire|de|Linear|kt|rinia"},
    {1, "Sq root|fr|Racine carrée|de|Radiziert|kt|sukuwhea ru-to"},
    {253, kSpecial},
};

constexpr VariableSpec kRange[] = {
    index("variable_array_main_index", "variable_array_main"),
    {.name = "current_input_enabled",
     .classes = {8},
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
     .classes = {2},
     .help = kUnitsHelp,
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 251,
     .entries = kValueUnits},
    {.name = "meas_value_units_sv",
     .label = kUnitsLabel,
     .classes = {2},
     .help = kUnitsHelp,
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 251,
     .entries = kValueUnitsSv},
    {.name = "meas_analog_value",
     .label = "AO1|fr|SA1|de|AA1|kt|.b.AO1.e.",
     .classes = {4, 9},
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
     .classes = {2, 9},
     .help = "Percent of Range- Variable that tracks the Digital Value representation with "
             "respect to the range defined by the Lower Range Value and Upper Range Value, for "
             "normal operating modes. The units of this variable are always in percent."
             "|fr|Pourcentage d'échelle- Variable qui suit la valeur numérique par rapport à "
             "l'échelle définie par la valeur basse et la valeur haute d'échelle, dans les modes "
             "de fonctionnement normaux. L'unité de cette variable est toujours le pourcentage."
             "|de|Prozent der Meßspanne- Variable, die im normalen Betrieb dem digitalen Wert "
             "bezogen auf die durch Meßanfang und Meßende festgelegte Meßspanne folgt. Die "
             "Einheit dieser Variablen ist immer Prozent."
             "|kt|rennzino pa-sennto - tuuzyouno dousamo-dodeha, kagenn rennzi tito zyougenn "
             "rennzi tide sadamerareta rennzini taisite dezitarutini tuizuisuru hennsuu. "
             "konohennsuuno tanniha tuneni pa-sennto desu.",
     .unit = "%|kt|%",
     .kind = Kind::Float,
     .display = ".2f",
     .handling = Handling::Read},
    {.name = "meas_sensor_units",
     .label = kUnitsLabel,
     .classes = {2},
     .help = kUnitsHelp,
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 250,
     .entriesProc = sensorUnits,
     .handling = Handling::Read},
    {.name = "meas_upper_sensor_limit",
     .label = "PV USL|fr|MaxG VP|de|PV ob.Meßb.grenze|kt|.b.PV USL.e.",
     .classes = {0},
     .help = "Upper Sensor Limit Value- Defines the maximum usable value for the Upper Range "
             "Value."
             "|fr|Limite haute du capteur- Définit la valeur maximale utilisable pour la valeur "
             "haute d'échelle."
             "|de|Obere Sensorgrenze- Legt den größten verwendbaren Wert für das Meßende fest."
             "|kt|sennsa- zyougennti - zyougenn rennzi tini siyoudekiru saidaitiwo teigisimasu.",
     .kind = Kind::Float,
     .display = ".2f",
     .edit = ".2f",
     .handling = Handling::Read},
    {.name = "meas_lower_sensor_limit",
     .label = "PV LSL|fr|MinG VP|de|PV unt.Meßb.gr.|kt|.b.PV LSL.e.",
     .classes = {0},
     .help = "Lower Sensor Limit Value- Defines the minimum usable value for the Lower Range "
             "Value."
             "|fr|Limite basse du capteur- Définit la valeur minimale utilisable pour la valeur "
             "basse d'échelle."
             "|de|Untere Sensorgrenze- Legt den kleinsten verwendbaren Wert für den Meßanfang "
             "fest."
             "|kt|sennsa- kagennti - kagenn rennzi tini siyoudekiru saisyoutiwo teigisimasu.",
     .kind = Kind::Float,
     .display = ".2f",
     .edit = ".2f",
     .handling = Handling::Read},
    {.name = "meas_minimum_span",
     .label = "PV Min span|fr|EMR mini VP|de|PV min.Meßspanne|kt|.b.PV .e.saisyou supann",
     .classes = {2},
     .help = "Minimum Span Value- Defines the smallest allowable difference between the Upper "
             "Range Value and the Lower Range Value."
             "|fr|Etendue minimale- Définit le plus petit écart admis entre la valeur haute et la "
             "valeur basse d'échelle."
             "|de|Minimale Meßspanne- Legt die kleinste zulässige Differenz zwischen Meßende und "
             "Meßanfang fest."
             "|kt|saisyou supann - zyougenn rennzi tito kagenn rennzi tino saisyouno kyoyousawo "
             "teigisimasu.",
     .kind = Kind::Float,
     .display = ".2f",
     .edit = ".2f",
     .handling = Handling::Read},
    {.name = "meas_sensor_serial_number",
     .label = "PV Snsr s/n|fr|N° série capt VP|de|PV Sens. Seriennr|kt|.b.PV .e.sennsa- .b.S/N.e.",
     .classes = {8},
     .help = "Sensor Serial Number- Uniquely identifies the sensor from which the Digital Value "
             "representation or Field Device variable is primarily derived."
             "|fr|Numéro de série du capteur- Identifie de façon unique le capteur dont "
             "proviennent principalement la valeur numérique ou la variable de l'instrument."
             "|de|Sensor-Seriennummer- Kennzeichnet eindeutig den Sensor, von dem der digitale "
             "Wert oder die Feldgerätevariable hauptsächlich abgeleitet wird.",
     .kind = Kind::UnsignedInteger,
     .size = 3,
     .display = "7d",
     .edit = "7d",
     .handling = Handling::Read},
    {.name = "meas_alarm_select",
     .label = "AO Alrm typ|fr|Type al SA|de|An.ausg.Alarmtyp|kt|.b.AO .e.ara-mutaipu",
     .classes = {4},
     .help = "Analog Output Alarm Type- Defines how the Analog Output will respond when the "
             "Field Device detects that the Analog Output may not be tracking the associated "
             "Field Device Variable. NOTE- The Digital Value representation may not be "
             "determinate."
             "|fr|Type d'alarme de la sortie analogique- Définit la réaction de la sortie "
             "analogique lorsque l'instrument détecte qu'elle ne suit peut-être plus la variable "
             "de l'instrument associée. REMARQUE- La valeur numérique peut alors être "
             "indéterminée."
             "|de|Alarmtyp des Analogausgangs- Legt fest, wie der Analogausgang reagiert, wenn "
             "das Feldgerät erkennt, daß der Analogausgang der zugeordneten Feldgerätevariablen "
             "möglicherweise nicht folgt. HINWEIS- Der digitale Wert ist dann möglicherweise "
             "unbestimmt."
             "|kt|anarogusyuturyoku ara-mutaipu - anarogusyuturyokuga taiousuru fwi-rudodebaisu "
             "hennsuuni tuizuisiteinai kanouseiwo fwi-rudodebaisuga kennsyutusitatokino "
             "anarogusyuturyokuno outouwo teigisimasu. tyuui - dezitarutiha futeino baaiga "
             "arimasu.",
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 253,
     .entries = kAlarmSelect,
     .handling = Handling::Read},
    {.name = "meas_transfer_function",
     .label = "Xfer fnctn|fr|Fonct tr|de|Uebertr.funkt.|kt|dennsou taipu",
     .classes = {4},
     .help = "Transfer Function- Defines the transformation function that will be applied from "
             "the Field Device Variable to the Analog Output, and Percent Range. The Transfer "
             "Function does not affect the Digital Value representation."
             "|fr|Fonction de transfert- Définit la fonction de transformation appliquée de la "
             "variable de l'instrument à la sortie analogique et au pourcentage d'échelle. La "
             "fonction de transfert n'agit pas sur la valeur numérique."
             "|de|Übertragungsfunktion- Legt die Funktion fest, mit der die Feldgerätevariable auf "
             "den Analogausgang und die Prozent der Meßspanne abgebildet wird. Die "
             "Übertragungsfunktion wirkt sich nicht auf den digitalen Wert aus."
             "|kt|dennsou kannsuu - fwi-rudodebaisu hennsuukara anarogusyuturyoku oyobi rennzino "
             "pa-sennto heno hennkann kannsuuwo teigisimasu. dennsou kannsuuha dezitarutini "
             "eikyousimasenn.",
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 253,
     .entries = kTransferFunction,
     .handling = Handling::Read},
    {.name = "meas_upper_range_value",
     .label = "PV URV|fr|VHE VP|de|PV Meßende|kt|.b.PV URL.e.",
     .classes = {2},
     .help = "Upper Range Value- Defines the operational endpoint from which the Analog Value, "
             "and the 100% point of the Percent Range are derived. In addition, the Upper Range "
             "Value defines an operational endpoint which the alarms associated with the Analog "
             "Value, and the alarms associated with the Digital Value representation are derived."
             "|fr|Valeur haute d'échelle- Définit le point extrême de fonctionnement d'où sont "
             "déduits la valeur analogique et le point 100 % du pourcentage d'échelle. Elle "
             "définit en outre le point extrême d'où sont déduites les alarmes liées à la valeur "
             "analogique et à la valeur numérique."
             "|de|Meßende- Legt den Endpunkt des Arbeitsbereiches fest, aus dem der Analogwert und "
             "der 100%-Punkt der Prozent der Meßspanne abgeleitet werden. Außerdem legt das "
             "Meßende einen Endpunkt fest, aus dem die Alarme des Analogwertes und des digitalen "
             "Wertes abgeleitet werden."
             "|kt|zyougenn rennzi ti - anarogutito rennzino pa-senntono 100% tennno motoninaru "
             "dousa tanntennwo teigisimasu. mata, anarogutioyobi dezitarutini kannrennsuru "
             "ara-muno motoninaru dousa tanntennmo teigisimasu.",
     .kind = Kind::Float,
     .display = ".2f",
     .edit = ".2f"},
    {.name = "meas_lower_range_value",
     .label = "PV LRV|fr|VBE VP|de|PV Meßanfang|kt|.b.PV LRV.e.",
     .classes = {2},
     .help = "Lower Range Value- Defines the operational endpoint from which the Analog Value, "
             "and the 0% point of the Percent Range are derived. In addition, the Lower Range "
             "Value defines an operational endpoint which the alarms associated with the Analog "
             "Value, and the alarms associated with the Digital Value representation are derived."
             "|fr|Valeur basse d'échelle- Définit le point extrême de fonctionnement d'où sont "
             "déduits la valeur analogique et le point 0 % du pourcentage d'échelle. Elle définit "
             "en outre le point extrême d'où sont déduites les alarmes liées à la valeur "
             "analogique et à la valeur numérique."
             "|de|Meßanfang- Legt den Endpunkt des Arbeitsbereiches fest, aus dem der Analogwert "
             "und der 0%-Punkt der Prozent der Meßspanne abgeleitet werden. Außerdem legt der "
             "Meßanfang einen Endpunkt fest, aus dem die Alarme des Analogwertes und des "
             "digitalen Wertes abgeleitet werden."
             "|kt|kagenn rennzi ti - anarogutito rennzino pa-senntono 0% tennno motoninaru dousa "
             "tanntennwo teigisimasu. mata, anarogutioyobi dezitarutini kannrennsuru ara-muno "
             "motoninaru dousa tanntennmo teigisimasu.",
     .kind = Kind::Float,
     .display = ".2f",
     .edit = ".2f"},
    {.name = "meas_damping_value",
     .label = "PV Damp|fr|Amortissement VP|de|Dämpfung PV|kt|.b.PV .e.dannpinngu",
     .classes = {2},
     .help = "Damping Value- Damping time constant applied to both the Digital Value "
             "representation and Analog Value of the respective Analog Output. The units of this "
             "variable are always in seconds."
             "|fr|Amortissement- Constante de temps d'amortissement appliquée à la valeur "
             "numérique et à la valeur analogique de la sortie analogique concernée. L'unité de "
             "cette variable est toujours la seconde."
             "|de|Dämpfung- Dämpfungszeitkonstante, die auf den digitalen Wert und den Analogwert "
             "des jeweiligen Analogausgangs wirkt. Die Einheit dieser Variablen ist immer "
             "Sekunden."
             "|kt|dannpinngu ti - dezitarutito taiousuru anarogusyuturyokuno anarogutino "
             "ryouhouni tekiyousareru dannpinngu zikann teisuu. konohennsuuno tanniha tuneni byou "
             "desu.",
     .unit = "s|kt|.b.s.e.",
     .kind = Kind::Float,
     .display = ".6f",
     .edit = ".6f"},
};

}  // namespace

std::span<const VariableSpec> rangeVariables() {
  return kRange;
}

}  // namespace variables
