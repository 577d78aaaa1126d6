#include <array>
#include <cstddef>

#include "relations/catalogue.h"

namespace relations {
namespace {

using host::Ref;
using model::ItemKind;

struct Member {
  std::string_view name;
  std::string_view variable;
  std::string_view description;
  std::string_view help;
};

struct Collection {
  std::string_view name;
  std::string_view label;  // set only when the collection has one
  std::span<const Member> members;
};

// Help texts of the members that both measurement collections have.
constexpr std::string_view kDigitalUnitsHelp =
    "Field Device Variable Unit- Engineering unit to be displayed with the Digital Value "
    "representation, Minimum Span, Upper Range Value, Lower Range Value, Lower Sensor Limit, and "
    "Upper Sensor Limit."
    "|fr|Unité de la variable de l'instrument- Unité physique affichée avec la valeur numérique, "
    "l'étendue de mesure minimale, la valeur haute d'échelle, la valeur basse d'échelle, la limite "
    "inférieure du capteur et la limite supérieure du capteur."
    "|de|Einheit der Feldgerätevariablen- Physikalische Einheit, mit der der Digitalwert, die "
    "minimale Meßspanne, das Meßende, der Meßanfang, die untere Sensorgrenze und die obere "
    "Sensorgrenze angezeigt werden."
    "|kt|fwi-rudodebaisu hennsuuno tanni - dezitaruhyouzi, saisyou supann, rennzi zyougennti, "
    "rennzi kagennti, sennsa- kagennti, sennsa- zyougenntito tomoni hyouzisareru kougaku "
    "tannidesu.";
constexpr std::string_view kDigitalValueHelp =
    "Field Device Variable Value- Digital value that changes magnitude with respect to time with "
    "no user intervention."
    "|fr|Valeur de la variable de l'instrument- Valeur numérique dont l'amplitude varie dans le "
    "temps sans intervention de l'utilisateur."
    "|de|Wert der Feldgerätevariablen- Digitalwert, dessen Größe sich ohne Eingriff des Benutzers "
    "zeitlich ändert."
    "|kt|fwi-rudodebaisu hennsuuno ti - yu-zano sousanasini zikanntotomoni ookisaga hennkasuru "
    "dezitarutidesu.";

constexpr Member meas_var[] = {
    {"DIGITAL_UNITS", "meas_value_units", "Unit|fr|Unité phys|de|Phys.Einheit|kt|tanni",
     kDigitalUnitsHelp},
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
     "Percent of Range- Variable that tracks the Digital Value representation with respect to the "
     "range defined by the Lower Range Value and Upper Range Value, for normal operating modes. "
     "The units of this variable are always in percent."
     "|fr|Pourcentage d'étendue- Variable qui suit la valeur numérique par rapport à l'échelle "
     "définie par la valeur basse d'échelle et la valeur haute d'échelle, dans les modes de "
     "fonctionnement normaux. Cette variable est toujours exprimée en pour-cent."
     "|de|Prozent der Meßspanne- Variable, die im normalen Betrieb dem Digitalwert bezogen auf die "
     "durch Meßanfang und Meßende festgelegte Spanne folgt. Diese Variable wird immer in Prozent "
     "angegeben."
     "|kt|rennzino pa-sennto - tuuzyouno dousamo-dode, rennzi kagenntito rennzi zyougenntide "
     "teigisareru rennzini taisite dezitaruhyouzini tuizyuusuru hennsuudesu. kono hennsuuno "
     "tanniha tuneni pa-senntodesu."},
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
     "Upper Sensor Limit Value- Defines the maximum usable value for the Upper Range Value."
     "|fr|Limite supérieure du capteur- Définit la valeur maximale utilisable pour la valeur haute "
     "d'échelle."
     "|de|Obere Sensorgrenze- Legt den größten zulässigen Wert des Meßendes fest."
     "|kt|sennsa- zyougennti - rennzi zyougenntini siyoudekiru saidaitiwo teigisimasu."},
    {"LOWER_SENSOR_LIMIT", "meas_lower_sensor_limit", "LSL|fr|MinG|de|Unt.Meßb.grenze|kt|.b.LSL.e.",
     "Lower Sensor Limit Value- Defines the minimum usable value for the Lower Range Value."
     "|fr|Limite inférieure du capteur- Définit la valeur minimale utilisable pour la valeur basse "
     "d'échelle."
     "|de|Untere Sensorgrenze- Legt den kleinsten zulässigen Wert des Meßanfangs fest."
     "|kt|sennsa- kagennti - rennzi kagenntini siyoudekiru saisyoutiwo teigisimasu."},
    {"MINIMUM_SPAN", "meas_minimum_span", "Min span|fr|EMR mini|de|Min.Meßspanne|kt|saisyou supann",
     "Minimum Span Value- Defines the smallest allowable difference between the Upper Range Value "
     "and the Lower Range Value."
     "|fr|Étendue de mesure minimale- Définit le plus petit écart admissible entre la valeur haute "
     "d'échelle et la valeur basse d'échelle."
     "|de|Minimale Meßspanne- Legt die kleinste zulässige Differenz zwischen Meßende und Meßanfang "
     "fest."
     "|kt|saisyou supannti - rennzi zyougenntito rennzi kagenntino aidade kyoyousareru saisyouno "
     "sawo teigisimasu."},
    {"SENSOR_SERIAL_NUMBER", "meas_sensor_serial_number",
     "Snsr s/n|fr|N° série capt|de|Sensor Seriennr.|kt|sennsa- .b.S/N.e.",
     "Sensor Serial Number- Uniquely identifies the sensor from which the Digital Value "
     "representation or Field Device variable is primarily derived."
     "|fr|Numéro de série du capteur- Identifie de façon unique le capteur dont sont "
     "principalement issues la valeur numérique ou la variable de l'instrument."
     "|de|Sensor-Seriennummer- Kennzeichnet eindeutig den Sensor, von dem der Digitalwert bzw. die "
     "Feldgerätevariable hauptsächlich abgeleitet wird."},
    {"ALARM_CODE", "meas_alarm_select",
     "AO Alrm typ|fr|Type al SA|de|An.ausg.Alarmtyp|kt|.b.AO .e.ara-mutaipu",
     "Analog Output Alarm Type- Defines how the Analog Output will respond when the Field Device "
     "detects that the Analog Output may not be tracking the associated Field Device Variable. "
     "NOTE- The Digital Value representation may not be determinate."
     "|fr|Type d'alarme de la sortie analogique- Définit la réaction de la sortie analogique "
     "lorsque l'instrument détecte que la sortie analogique risque de ne pas suivre la variable de "
     "l'instrument associée. REMARQUE- La valeur numérique peut être indéterminée."
     "|de|Alarmtyp des Analogausgangs- Legt fest, wie der Analogausgang reagiert, wenn das "
     "Feldgerät erkennt, daß der Analogausgang der zugehörigen Feldgerätevariablen möglicherweise "
     "nicht folgt. HINWEIS- Der Digitalwert ist möglicherweise unbestimmt."
     "|kt|anarogusyuturyoku ara-mutaipu - anarogusyuturyokuga kannrennsuru fwi-rudodebaisu "
     "hennsuuni tuizyuusiteinai kanouseiwo fwi-rudodebaisuga kennsyutusitatokino, "
     "anarogusyuturyokuno outouwo teigisimasu. tyuui - dezitaruhyouziha kakuteisiteinai "
     "kanouseigaarimasu."},
    {"TRANSFER_FUNCTION", "meas_transfer_function",
     "Xfer fnctn|fr|Fonct tr|de|Uebertr.funkt.|kt|dennsou taipu",
     "Transfer Function- Defines the transformation function that will be applied from the Field "
     "Device Variable to the Analog Output, and Percent Range. The Transfer Function does not "
     "affect the Digital Value representation."
     "|fr|Fonction de transfert- Définit la fonction de transformation appliquée à la variable de "
     "l'instrument pour obtenir la sortie analogique et le pourcentage d'étendue. La fonction de "
     "transfert n'affecte pas la valeur numérique."
     "|de|Übertragungsfunktion- Legt die Funktion fest, mit der die Feldgerätevariable auf den "
     "Analogausgang und die Prozent der Meßspanne umgerechnet wird. Die Übertragungsfunktion "
     "beeinflußt den Digitalwert nicht."
     "|kt|dennsou kannsuu - fwi-rudodebaisu hennsuukara anarogusyuturyokuoyobi rennzino "
     "pa-senntoni tekiyousareru hennkann kannsuuwo teigisimasu. dennsou kannsuuha "
     "dezitaruhyouziniha eikyousimasenn."},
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
     "Upper Range Value- Defines the operational endpoint from which the Analog Value, and the "
     "100% point of the Percent Range are derived. In addition, the Upper Range Value defines an "
     "operational endpoint which the alarms associated with the Analog Value, and the alarms "
     "associated with the Digital Value representation are derived."
     "|fr|Valeur haute d'échelle- Définit la limite de fonctionnement dont sont dérivés la valeur "
     "analogique et le point 100 % du pourcentage d'étendue. En outre, la valeur haute d'échelle "
     "définit une limite de fonctionnement dont sont dérivées les alarmes associées à la valeur "
     "analogique et les alarmes associées à la valeur numérique."
     "|de|Meßende- Legt den Endpunkt des Arbeitsbereichs fest, von dem der Analogwert und der "
     "100%-Punkt der Prozent der Meßspanne abgeleitet werden. Außerdem legt das Meßende einen "
     "Endpunkt des Arbeitsbereichs fest, von dem die Alarme des Analogwerts und die Alarme des "
     "Digitalwerts abgeleitet werden."
     "|kt|rennzi zyougennti - anarogutito rennzino pa-senntono 100% tennno motoninaru dousa "
     "syuutennwo teigisimasu. mata, rennzi zyougenntiha anarogutini kannrennsuru ara-muto "
     "dezitaruhyouzini kannrennsuru ara-muno motoninaru dousa syuutennwo teigisimasu."},
    {"LOWER_RANGE_VALUE", "meas_lower_range_value", "LRV|fr|VBE|de|Meßanfang|kt|.b.LRV.e.",
     "Lower Range Value- Defines the operational endpoint from which the Analog Value, and the 0% "
     "point of the Percent Range are derived. In addition, the Lower Range Value defines an "
     "operational endpoint which the alarms associated with the Analog Value, and the alarms "
     "associated with the Digital Value representation are derived."
     "|fr|Valeur basse d'échelle- Définit la limite de fonctionnement dont sont dérivés la valeur "
     "analogique et le point 0 % du pourcentage d'étendue. En outre, la valeur basse d'échelle "
     "définit une limite de fonctionnement dont sont dérivées les alarmes associées à la valeur "
     "analogique et les alarmes associées à la valeur numérique."
     "|de|Meßanfang- Legt den Endpunkt des Arbeitsbereichs fest, von dem der Analogwert und der "
     "0%-Punkt der Prozent der Meßspanne abgeleitet werden. Außerdem legt der Meßanfang einen "
     "Endpunkt des Arbeitsbereichs fest, von dem die Alarme des Analogwerts und die Alarme des "
     "Digitalwerts abgeleitet werden."
     "|kt|rennzi kagennti - anarogutito rennzino pa-senntono 0% tennno motoninaru dousa syuutennwo "
     "teigisimasu. mata, rennzi kagenntiha anarogutini kannrennsuru ara-muto dezitaruhyouzini "
     "kannrennsuru ara-muno motoninaru dousa syuutennwo teigisimasu."},
    {"DAMPING_VALUE", "meas_damping_value", "Damp|fr|Amort|de|Dämpfung|kt|dannpinngu",
     "Damping Value- Damping time constant applied to both the Digital Value representation and "
     "Analog Value of the respective Analog Output. The units of this variable are always in "
     "seconds."
     "|fr|Valeur d'amortissement- Constante de temps d'amortissement appliquée à la valeur "
     "numérique et à la valeur analogique de la sortie analogique correspondante. Cette variable "
     "est toujours exprimée en secondes."
     "|de|Dämpfungswert- Dämpfungszeitkonstante, die auf den Digitalwert und den Analogwert des "
     "jeweiligen Analogausgangs wirkt. Diese Variable wird immer in Sekunden angegeben."
     "|kt|dannpinngu ti - sorezoreno anarogusyuturyokuno dezitaruhyouzito anarogutino ryouhouni "
     "tekiyousareru dannpinngu ziteisuudesu. kono hennsuuno tanniha tuneni byoudesu."},
};

constexpr Member meas_var_sv[] = {
    {"DIGITAL_UNITS", "meas_value_units_sv", "Unit|fr|Unité phys|de|Phys.Einheit|kt|tanni",
     kDigitalUnitsHelp},
    {"DIGITAL_VALUE", "manu_meas_value_sv", "", kDigitalValueHelp},
};

constexpr Member DTMData[] = {
    {"TAG", "tag", "", ""},
    {"ADDRESSNr", "polling_address", "", ""},
};

constexpr Collection kCollections[] = {
    {"meas_var", "PV|fr|VP|de|PV|kt|.b.PV.e.", meas_var},
    {"meas_var_sv", "SV|fr|SV|de|SV|kt|.b.SV.e.", meas_var_sv},
    {"DTMData", "", DTMData},
};

constexpr auto kCollectionNames = [] {
  std::array<std::string_view, std::size(kCollections)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kCollections[i].name;
  return names;
}();

void fill(const Collection& collection, const Ref<host::ICollection>& obj) {
  if (!collection.label.empty()) obj->SetLabel(std::string(collection.label));
  obj->SetMembers(host::create<host::ICollectionMemberList>());
  for (const Member& entry : collection.members) {
    Ref<host::ICollectionMember> member = host::create<host::ICollectionMember>();
    member->SetName(std::string(entry.name));
    member->SetRef(model::makeRef(entry.variable, ItemKind::Variable));
    member->SetDescription(std::string(entry.description));
    member->SetHelp(std::string(entry.help));
    obj->Members()->Add(member);
  }
}

}  // namespace

std::span<const std::string_view> collectionNames() {
  return kCollectionNames;
}

bool computeCollection(const driver::Host&, std::string_view name,
                       const Ref<host::ICollection>& obj) {
  const Collection* collection = driver::findByName<Collection>(kCollections, name);
  if (!collection) return false;
  fill(*collection, obj);
  return true;
}

}  // namespace relations
