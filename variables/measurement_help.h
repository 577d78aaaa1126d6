#pragma once

#include <string_view>

// The standard help texts of the primary measurement's quantities. The variables that hold them
// and the members of the primary variable's collection that refer to those variables show the
// same text.
namespace variables::measurement_help {

inline constexpr std::string_view kUnitsHelp =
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
inline constexpr std::string_view kPercentRangeHelp =
    "Percent of Range- Variable that tracks the Digital Value representation with "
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
    "konohennsuuno tanniha tuneni pa-sennto desu.";
inline constexpr std::string_view kUpperSensorLimitHelp =
    "Upper Sensor Limit Value- Defines the maximum usable value for the Upper Range "
    "Value."
    "|fr|Limite haute du capteur- Définit la valeur maximale utilisable pour la valeur "
    "haute d'échelle."
    "|de|Obere Sensorgrenze- Legt den größten verwendbaren Wert für das Meßende fest."
    "|kt|sennsa- zyougennti - zyougenn rennzi tini siyoudekiru saidaitiwo teigisimasu.";
inline constexpr std::string_view kLowerSensorLimitHelp =
    "Lower Sensor Limit Value- Defines the minimum usable value for the Lower Range "
    "Value."
    "|fr|Limite basse du capteur- Définit la valeur minimale utilisable pour la valeur "
    "basse d'échelle."
    "|de|Untere Sensorgrenze- Legt den kleinsten verwendbaren Wert für den Meßanfang "
    "fest."
    "|kt|sennsa- kagennti - kagenn rennzi tini siyoudekiru saisyoutiwo teigisimasu.";
inline constexpr std::string_view kMinimumSpanHelp =
    "Minimum Span Value- Defines the smallest allowable difference between the Upper "
    "Range Value and the Lower Range Value."
    "|fr|Etendue minimale- Définit le plus petit écart admis entre la valeur haute et la "
    "valeur basse d'échelle."
    "|de|Minimale Meßspanne- Legt die kleinste zulässige Differenz zwischen Meßende und "
    "Meßanfang fest."
    "|kt|saisyou supann - zyougenn rennzi tito kagenn rennzi tino saisyouno kyoyousawo "
    "teigisimasu.";
inline constexpr std::string_view kSensorSerialNumberHelp =
    "Sensor Serial Number- Uniquely identifies the sensor from which the Digital Value "
    "representation or Field Device variable is primarily derived."
    "|fr|Numéro de série du capteur- Identifie de façon unique le capteur dont "
    "proviennent principalement la valeur numérique ou la variable de l'instrument."
    "|de|Sensor-Seriennummer- Kennzeichnet eindeutig den Sensor, von dem der digitale "
    "Wert oder die Feldgerätevariable hauptsächlich abgeleitet wird.";
inline constexpr std::string_view kAlarmTypeHelp =
    "Analog Output Alarm Type- Defines how the Analog Output will respond when the "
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
    "arimasu.";
inline constexpr std::string_view kTransferFunctionHelp =
    "Transfer Function- Defines the transformation function that will be applied from "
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
    "eikyousimasenn.";
inline constexpr std::string_view kUpperRangeValueHelp =
    "Upper Range Value- Defines the operational endpoint from which the Analog Value, "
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
    "ara-muno motoninaru dousa tanntennmo teigisimasu.";
inline constexpr std::string_view kLowerRangeValueHelp =
    "Lower Range Value- Defines the operational endpoint from which the Analog Value, "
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
    "motoninaru dousa tanntennmo teigisimasu.";
inline constexpr std::string_view kDampingValueHelp =
    "Damping Value- Damping time constant applied to both the Digital Value "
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
    "desu.";

}  // namespace variables::measurement_help
