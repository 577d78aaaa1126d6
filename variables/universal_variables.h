/*
 * Defines, at compile time, the specs of the standard variables: lookup tables that map a numeric
 * code to a description, bit tables for the status bytes, help texts, and the kEntries array that
 * ties each variable to its kind, size, range and tables. lookupTable builds the plain code rows;
 * the other rows spell out their fields and reach tables either directly through entries or bits,
 * or through descriptionsFrom, which names the lookup row that supplies the texts. Descriptions
 * hold a default text followed by tagged segments such as fr, de and kt, separated by '|'; where
 * an entry has two strings, the second is a longer form of the first. Shared texts such as
 * kNotUsed and kSpecial come from common_tables.
 */
#pragma once

#include "variables/common_tables.h"
#include "variables/model.h"

namespace variables::universal {

// The universal and common-practice variables: the standard lookup tables, the data the
// universal and common-practice commands carry, and the primary measured value.

// A standard table: no label, no help, handling left to the host.
constexpr VariableSpec lookupTable(std::string_view name, Classes classes, std::int16_t size,
                                   std::int32_t largest, std::span<const EnumEntry> entries) {
  // Only name, classes, kind, size, largest and entries are set; every other member keeps
  // VariableSpec's default, and the designated initializers follow the member order C++ requires.
  // Being constexpr, the call can initialize the constexpr kEntries array. For example,
  // lookupTable("flag_assignment", {Class::HostLocal}, 1, 4, kFlagAssignment) yields an enumerated
  // one-byte spec with largest 4. The span parameter does not own its table; the inline constexpr
  // arrays passed here have static storage, so they outlive the specs.
  return {.name = name,
          .classes = classes,
          .kind = Kind::Enumerated,
          .size = size,
          .largest = largest,
          .entries = entries};
}

// Device type codes 0, 253 and 254, of which only 254 carries a de segment. Its row is the one
// lookupTable row of class Protocol, and its largest, 254, equals its highest entry and lies above
// the 253 the wider code tables use.
inline constexpr EnumEntry kUniqueDeviceTypeCode[] = {
    {0, "ASCII Term|fr|Term ASCII|kt|.b.ASCII Term.e."},
    {253, kSpecial},
    {254, "Expansion|fr|Expansion|de|Expansion|kt|kakutyou"},
};

// Model codes 1 to 6 and 11 to 20; values 7 to 10 have no entry. The entries ascend, and the last
// one, 20, is the largest given in this table's lookupTable row. Value 5 has only a kt segment
// besides its default text.
inline constexpr EnumEntry kRosemountModelCode[] = {
    {1, "3051|fr|3051 Pression|de|3051 Druck|kt|3051"},
    {2, "3044 Temp|fr|3044 Température|de|3044 Temperatur|kt|3044 .b.Temp.e."},
    {3, "1151|fr|1151 Pression|de|1151 Druck|kt|1151"},
    {4, "Magmeter|fr|Débitmètre électrom|de|Magmeter|kt|magume-ta-"},
    {5, "2001|kt|2001"},
    {6, "3051C|fr|3051C Pression|de|3051C Druck|kt|3051.b.C.e."},
    {11, "3001L HTG|fr|3001L Transm HTG|de|3001L HTG MU|kt|3001.b.L HTG.e."},
    {12, "Mag HS|fr|Déb mag ht signal|de|Ho Signal Mag|kt|magu .b.HS.e."},
    {13, "3044C Temp|fr|3044C Température|de|3044C Temperatur|kt|3044.b.C Temp.e."},
    {14, "3001C HTG|fr|3001C Transm HTG|de|3001C HTG MU|kt|3001.b.C HTG.e."},
    {15, "3051C LP|fr|3051C Faible consom|de|3051C Low Power|kt|3051.b.C .e.ro-pawa-"},
    {16, "Vortex|fr|Débitmètre à vortex|de|Vortex Durchfluß|kt|boruteltukusu"},
    {17, "3201 SAM|fr|3201 SAM|de|3201 SAM|kt|3201 .b.SAM.e."},
    {18, "1152|fr|1152 Pression|de|1152 Druck|kt|1152"},
    {19, "3202 SAM|fr|3202 SAM|de|3202 SAM|kt|3202 .b.SAM.e."},
    {20, "3001S HTG|fr|3001S Transm HTG|de|3001S HTG MU|kt|3001.b.S HTG.e."},
};

// A separate model table whose codes, 6, 7, 10 and 11, overlap those of the table above with
// different texts, so the same code reads differently depending on which variable holds it. Its
// row sets largest 11.
inline constexpr EnumEntry kRosemountAnalyticalModelCode[] = {
    {6, "2081 pH|fr|2081 pH|de|2081 pH|kt|2081 .b.pH.e."},
    {7, "2081 Cond|fr|2081 Conductivité|de|2081 Leitfähigk.|kt|2081 doudennritu"},
    {10, "2054 pH|fr|2054 pH|de|2054 pH|kt|2054 .b.pH.e."},
    {11, "2054 Cond|fr|2054 Conductivité|de|2054 Leitfähigk.|kt|2054 doudennritu"},
};

// Codes 8, 9 and 15, not contiguous; the row's largest is 15. Value 8 has no fr or de segment.
inline constexpr EnumEntry kKayrayModelCode[] = {
    {8, "4050|kt|4050"},
    {9, "3680 Dens|fr|3680 Masse vol|de|3680 Dichte|kt|3680 .b.Dens.e."},
    {15, "3280 Steam qual|fr|3280 Qualité vapeur|de|3280 Dampfqual.|kt|3280 .b.Steam qual.e."},
};

// Two codes, 7 and 21; the row's largest is the higher one, 21.
inline constexpr EnumEntry kMicroMotionModelCode[] = {
    {7, "9712 Mass flo|fr|9712 Débit massique|de|9712 Massefluß|kt|9712 masu huro-"},
    {21, "9739 Mass flo|fr|9739 Débit massique|de|9739 Massefluß|kt|9739 masu huro-"},
};

// Each of the first eight entries gives a short and a long description. Codes fall into three
// groups: 0 to 4, 231 to 233, and 250 to 253, the last four using the shared texts from
// common_tables with one description each. The row sets largest 253, the highest code, which still
// fits its one-byte size. As their texts show, 231, 232 and 233 combine codes 1, 2 and 3 with the
// special curve of code 4.
inline constexpr EnumEntry kTransferFunctionCode[] = {
    {0, "Linear|fr|Linéaire|de|Linear|kt|rinia", "Linear|fr|Linéaire|kt|rinia"},
    {1, "Sq root|fr|Racine carrée|de|Radiziert|kt|sukuwhea ru-to",
     "Square root|fr|Racine carrée|de|Radiziert|kt|sukuwhea ru-to"},
    {2, "Sq root to 3rd powr|fr|Rac carrée puiss 3|de|5Rad:3. Potenz|kt|3zi kinnzi",
     "Square Root to the Third Power|fr|Racine carrée à la puissance 3|de|Radiziert zur dritten "
     "Potenz|kt|sukuwhea ru-to 3zi kinnzi"},
    {3, "Sq root to 5th powr|fr|Rac carrée puiss 5|de|5Rad:5. Potenz|kt|5zi kinnzi",
     "Square Root to the Fifth Power|fr|Racine carrée à la puissance 5|de|Radiziert zur fünften "
     "Potenz|kt|sukuwhea ru-to 5zi kinnzi"},
    {4, "Spcl curve|fr|Courbe spéc|de|Sonderkurve|kt|supesyaru ka-bu",
     "Special curve|fr|Courbe spéciale|de|Sonderkurve|kt|supesyaru ka-bu"},
    {231,
     "Sq root+ spcl curve|fr|Rac carrée + cs|de|Radiz.+ Sonderkurve|kt|sukuwhea ru-to + supesyaru "
     "ka-bu",
     "Square Root Plus Special Curve|fr|Racine carrée plus courbe spéciale|de|Radiziert plus "
     "Sonderkurve|kt|sukuwhea ru-to purasu supesyaru ka-bu"},
    {232,
     "Sq R to 3rd P+SCurv|fr|R carrée p 3 + cs|de|Rad:3.Pot.+Sonderk.|kt|3zi kinnzi + supesyaru "
     "ka-bu",
     "Square Root to the Third Power Plus Special Curve|fr|Racine carrée à la puissance 3 plus "
     "courbe spéciale|de|Radiziert zur dritten Potenz plus Sonderkurve|kt|sukuwhea ru-to 3zi "
     "kinnzi purasu supesyaru ka-bu"},
    {233,
     "Sq R to 5th P+SC|fr|R carrée p 5 + cs|de|Rad:5.Pot.+Sondk|kt|5zi kinnzi + supesyaru ka-bu",
     "Square Root to the Fifth Power Plus Special Curve|fr|Racine carrée à la puissance 5 plus "
     "courbe spéciale|de|Radiziert zur fünften Potenz plus Sonderkurve|kt|sukuwhea ru-to 5zi "
     "kinnzi purasu supesyaru ka-bu"},
    {250, kNotUsed},
    {251, kNone},
    {252, kUnknown},
    {253, kSpecial},
};

// Codes 0, 1 and 239 plus the shared 250 to 253, with row largest 253. The short forms of 0 and 1
// have no kt segment, while their long forms do.
inline constexpr EnumEntry kAlarmSelectionCode[] = {
    {0, "Hi|fr|Haut|de|Hoch", "High|fr|Haut|de|Hoch|kt|hai"},
    {1, "Lo|fr|Bas|de|Tief", "Low|fr|Bas|de|Tief|kt|ro-"},
    {239, "Hold last out valu|fr|Figer der val sortie|de|L.Wert Ausg.geh.|kt|saisinn ho-rudoti",
     "Hold Last Output Value|fr|Conserver la dernière valeur de sortie|de|Letzt.Wert "
     "Ausg.gehalt|kt|saigono syuturyokutiwo ho-rudo"},
    {250, kNotUsed},
    {251, kNone},
    {252, kUnknown},
    {253, kSpecial},
};

// Codes 0 and 1 plus the shared 250 to 253. The write_protect row lists exactly these six values,
// without texts, in kWriteProtectValues and names this table's row, write_protect_code, in
// descriptionsFrom; the two value lists match, so a change to one belongs in the other as well.
inline constexpr EnumEntry kWriteProtectCode[] = {
    {0, "No|fr|Non|de|Nein|kt|.b.No.e.",
     "Not Write Protected|fr|Non protégé en écriture|de|Nicht schreibgesch.|kt|kakikomikinnsini "
     "naltuteimasenn"},
    {1, "Yes|fr|Oui|de|Ja|kt|.b.Yes.e.",
     "Write Protected|fr|Protégé en écriture|de|Schreibgeschützt|kt|kakikomikinnsi desu"},
    {250, kNotUsed},
    {251, kNone},
    {252, kUnknown},
    {253, kSpecial},
};

// Off and On at 0 and 1 plus the shared 250 to 253. burst_mode_select names this table's row for
// its texts but has largest 1, so among its own entries only 0 and 1 appear.
inline constexpr EnumEntry kBurstModeControlCode[] = {
    {0, "Off|fr|Arrêt|de|Aus|kt|.b.Off.e."},
    {1, "On|fr|Marche|de|Ein|kt|.b.On.e."},
    {250, kNotUsed},
    {251, kNone},
    {252, kUnknown},
    {253, kSpecial},
};

// Three signaling codes, 0 to 2, with row largest 2. This table is distinct from
// kPhysicalSignalingCode below, which the physical_signaling_code variable uses directly; the two
// tables differ in both codes and texts.
inline constexpr EnumEntry kPhysicalSignalingCodes[] = {
    {0, "Bell 202 current|fr|Courant Bell 202|de|Bell 202 Strom|kt|.b.Bell 202 .e.dennryuu"},
    {1, "Bell 202 voltage|fr|Tension Bell 202|de|Bell 202 Spannung|kt|.b.Bell 202 .e.dennatu"},
    {2, "RS-485|fr|RS 485|kt|.b.RS-485.e."},
};

// The codes 1, 2 and 4 are single bits, so one flags value can combine them; for example 5 is 1
// plus 4. The row's largest is 4. device_flags names this row in descriptionsFrom and lists the
// same three bits in kDeviceFlags.
inline constexpr EnumEntry kFlagAssignment[] = {
    {1, "Multisnsr dev|fr|App multicapteur|de|Mehrsensorengerät|kt|marutisennsa- debaisu",
     "Multi Sensor Field Device|fr|Instrument multicapteur|de|Mehrfachsensor "
     "Feldgerät|kt|marutisennsa- fwi-rudodebaisu"},
    {2,
     "Command #39, EEPROM cntrl, required|fr|Cde 39, EEPROM req|de|Befehl #39, EEPROM Steuerung "
     "benöt.|kt|komanndo #39, .b.EEPROM .e.konntoro-ru, rikuesuto"},
    {4,
     "Protocol bridge dev|fr|Conv protocole|de|Ger.z.Protokollums.|kt|purotokoru buriltuzi "
     "debaisu"},
};

// A single code, 0, which is also the largest in its row; unlike most lookup rows, that row has
// class Identification.
inline constexpr EnumEntry kOperatingModeCode[] = {
    {0, "Normal|fr|Normal|kt|no-maru"},
};

// Output numbers 1 to 4, each with a short and a long text, so the row's largest is 4.
inline constexpr EnumEntry kAnalogOutputNumbersCode[] = {
    {1, "AO1|fr|Sortie ana 1|de|Analogausgang 1|kt|.b.AO1.e.",
     "Analog Output 1|fr|Sortie analogique 1|de|Analogausgang 1|kt|anarogusyuturyoku 1"},
    {2, "AO2|fr|Sortie ana 2|de|Analogausgang 2|kt|.b.AO2.e.",
     "Analog Output 2|fr|Sortie analogique 2|de|Analogausgang 2|kt|anarogusyuturyoku 2"},
    {3, "AO3|fr|Sortie ana 3|de|Analogausgang 3|kt|.b.AO3.e.",
     "Analog Output 3|fr|Sortie analogique 3|de|Analogausgang 3|kt|anarogusyuturyoku 3"},
    {4, "AO4|fr|Sortie ana 4|de|Analogausgang 4|kt|.b.AO4.e.",
     "Analog Output 4|fr|Sortie analogique 4|de|Analogausgang 4|kt|anarogusyuturyoku 4"},
};

// Only code 0 is described. response_code, the one row classed both HostLocal and Diagnostic, sets
// largest 0 and carries a help text, which a lookupTable row cannot.
inline constexpr EnumEntry kResponseCode[] = {{0, "Success|fr|Succès|de|Erfolg|kt|seikou"}};

// A single manufacturer code, 17; manufacturer_id sets largest 17 to match and handling Read.
inline constexpr EnumEntry kManufacturerId[] = {{17, "Veltmark|kt|.b.Veltmark.e."}};

// A single device type code, 149, which matches device_type's largest; that row is also Read.
inline constexpr EnumEntry kDeviceType[] = {{149, "Quorvane ZTR2X3"}};

// Codes 0 to 2 and 4 to 7; code 3 has no entry. physical_signaling_code takes largest 7, the
// highest of them, and is class Identification with handling Read.
inline constexpr EnumEntry kPhysicalSignalingCode[] = {
    {0, "Bell 202 current|fr|Courant Bell 202|de|Bell 202 Strom|kt|.b.Bell 202 .e.dennryuu"},
    {1, "Bell 202 current|fr|Courant Bell 202|de|Bell 202 Strom|kt|.b.Bell 202 .e.dennryuu"},
    {2, "Bell 202 current|fr|Courant Bell 202|de|Bell 202 Strom|kt|.b.Bell 202 .e.dennryuu"},
    {4, "Bell 202 current|fr|Courant Bell 202|de|Bell 202 Strom|kt|.b.Bell 202 .e.dennryuu"},
    {5, "Bell 202 current|fr|Courant Bell 202|de|Bell 202 Strom|kt|.b.Bell 202 .e.dennryuu"},
    {6, "Bell 202 current|fr|Courant Bell 202|de|Bell 202 Strom|kt|.b.Bell 202 .e.dennryuu"},
    {7, "Bell 202 current|fr|Courant Bell 202|de|Bell 202 Strom|kt|.b.Bell 202 .e.dennryuu"},
};

// Burst command choices 1 to 3, each with a short and a long text. burst_command_number sets
// largest 3 and handling Write, as do polling_address, response_preambles and burst_mode_select.
inline constexpr EnumEntry kBurstCommandNumber[] = {
    {1, "PV|fr|Variable principale|de|Hauptvariable|kt|.b.PV.e.",
     "Primary Variable|fr|Variable primaire|de|Hauptvariable|kt|itizihennsuu"},
    {2, "% range/current|fr|% échelle & courant|de|% Meßspanne/Strom|kt|% rennzi/dennryuu",
     "Percent of Range of the Primary Variable and Analog Output 1 Current|fr|Pourcentage "
     "d'étendue de mesure de la variable primaire et courant de la sortie analogique 1.|de|Prozent "
     "der Meßspanne der Hauptvariablen und Strom Analogausgang 1|kt|itizihennsuuno rennzino "
     "pa-senntooyobi anarogusyuturyoku 1 dennryuu"},
    {3, "Process vars/crnt|fr|Var proc/courant|de|Proz.variab/Strom|kt|purosesu bariaburu/dennryuu",
     "All Dynamic Process Variables and Analog Output 1 Current|fr|Toutes les variables de "
     "procédé dynamiques et courant de la sortie analogique 1.|de|Alle dynamischen "
     "Prozeßvariablen und Strom Analogausg. 1|kt|subeteno dainamiltuku purosesu "
     "bariaburuoyobi anarogusyuturyoku 1 dennryuu."},
};

// Entries whose descriptions are copied from a standard table at the time of the call.
inline constexpr EnumEntry kWriteProtectValues[] = {{0}, {1}, {250}, {251}, {252}, {253}};

// Two of the six codes in kBurstModeControlCode. As in kWriteProtectValues, each entry holds only
// a value, and burst_mode_select pairs them with descriptionsFrom.
inline constexpr EnumEntry kBurstModeValues[] = {{0}, {1}};

// Bits 1, 2 and 4, the three codes of kFlagAssignment, with no text or status data of their own.
// device_flags sets descriptionsFrom to flag_assignment and noStatusClasses to true; it is the
// only row that sets noStatusClasses.
inline constexpr BitEntry kDeviceFlags[] = {{1}, {2}, {4}};

// Entries: bit, description, status classes, output class (kind, held at a fixed value, value
// not to be trusted).
inline constexpr BitEntry kCommStatus[] = {
    {2, "Buffer overflow|fr|Débordement tampon|de|Pufferüberlauf|kt|baltufwa- o-ba-huro-", {0, 9}},
    {8, "Longitudinal parity error|fr|Erreur parité longitudinale|de|Längsparitätsfehler", {0, 9}},
    {16, "Framing error|fr|Erreur trame|de|Formfehler|kt|hure-mu era-", {0, 9}},
    {32, "Overrun error|fr|Erreur cadence|de|Ueberlauffehler|kt|o-ba-rann era-", {0, 9}},
    {64, "Vertical parity error|fr|Erreur parité verticale|de|Vertikalparitätsfehl", {0, 9}},
};

// Unlike kCommStatus above, which covers bits 2 and 8 to 64 with one shared class pair, this table
// has all eight bits from 1 to 128, so the row's largest is 128. Bits 1 and 2 mark the digital
// value and bit 4 the analog output as not to be trusted; bit 8 marks the analog output as held at
// a fixed value without marking it untrusted. Bits 16 to 128 give only status classes, so their
// output fields keep BitEntry's defaults. A byte of 68 sets bits 64 and 4 together.
inline constexpr BitEntry kDeviceStatus[] = {
    {1,
     "Process applied to the primary variable is outside the operating limits of the field "
     "device|fr|Variable primaire hors limites|de|Prozeß der Hauptvariablen ist außerhalb des "
     "Arbeitsbereiches des Feldgeräts|kt|purosesuno itizinyuuryokuga fwi-rudodebaisuno "
     "opere-thinngurimiltutowo koeteimasu",
     {},
     Output::DigitalValue,
     false,
     true},
    {2,
     "Process applied to the non-primary variable is outside the operating limits of the field "
     "device|fr|Variable non primaire hors lim.|de|Prozeß der Nebenvariablen ist außerhalb des "
     "Arbeitsbereiches des Feldgeräts|kt|purosesuno itiziigainonyuuryokuga fwi-rudodebaisuno "
     "opere-thinngurimiltutowo koeteimasu",
     {},
     Output::DigitalValue,
     false,
     true},
    {4,
     "Analog output 1 and its digital representation are outside the operating range limits, and "
     "not responding to input|fr|Var prim & sortie analog 1 sat|de|Analogausgang 1 und der "
     "digitale Wert sind außerhalb Meßbereich, keine Reaktion auf "
     "Eingangswert|kt|anarogusyuturyoku1to dezitaruhyouziga opere-thinngurennzirimiltutowo "
     "koeteimasu, nyuuryokuni outousimasenn",
     {},
     Output::AnalogOutput,
     false,
     true},
    {8,
     "Analog output 1 and its digital representation are in fixed mode, and not responsive to "
     "input changes|fr|Var prim & sortie analog 1 const|de|Analogausgang 1 und der digitale Wert "
     "sind auf Festwert, keine Uebereinstimmung mit Eingangswert|kt|anarogusyuturyoku1to "
     "dezitaruhyouziga koteimo-doni naltuteimasu, nyuuryokuga hennkasitemo outousimasenn",
     {},
     Output::AnalogOutput,
     true,
     false},
    {16,
     "Field device has more status available|fr|Il y a d'autres infos d'état|de|Feldgerät hat mehr "
     "Statusinformationen|kt|fwi-rudodebaisuniha madasute-tasuga nokoltuteimasu",
     {13}},
    {32,
     "A reset or self test of the field device has occurred, or power has been removed and "
     "reapplied|fr|Démarrage initial|de|Feldgerät Kaltstart oder Selbsttest erfolgt, "
     "bzw.Energiezufuhr war unterbrochen|kt|fwi-rudodebaisuwo riseltutomataha seruhutesutosuruka, "
     "denngennwo irenaositekudasai",
     {5}},
    {64,
     "A modification has been made to the configuration of the field device|fr|La configuration a "
     "changé|de|Feldgerät Konfiguration wurde verändert",
     {5, 15}},
    {128,
     "Field device has malfunctioned due to a hardware error or failure|fr|Mauvais fonctionnement "
     "instr.|de|Fehlfunktion Feldgerät: Gerätefehler oder Ausfall|kt|fwi-rudodebaisuha "
     "ha-dowheaera- mataha kosyounotame seizyounidousasimasenn",
     {13}},
};

// Bits 1, 2, 4, 8, 16 and 64; 32 and 128 have no entry, so the row's largest is 64. Bits 1 to 4
// and 64 apply to all outputs, bits 8 and 16 to the digital value only. Each entry except 64 marks
// the value as not to be trusted, and none marks an output as held fixed.
inline constexpr BitEntry kXmtrSpecificStatus0[] = {
    {1,
     "EEPROM memory error|de|EEPROM-Speicherfehler",
     {0, 7, 10},
     Output::AllOutputs,
     false,
     true},
    {2,
     "Instrument not calibrated, calibration data invalid, no user data or user data "
     "invalid(EEPROM error)|de|Gerät nicht abgeglichen, Abgleichdaten nicht gültig, keine "
     "Anwenderdaten vorhanden oder Anwenderdaten nicht gültig(EEPROM-Fehler)",
     {4, 7, 9},
     Output::AllOutputs,
     false,
     true},
    {4,
     "Transmitter malfunction. Software does not match hardware|de|Transmitter gestört. "
     "Gerätesoftware passt nicht zur Hardware",
     {1, 7, 10},
     Output::AllOutputs,
     false,
     true},
    {8,
     "Measuring cell or measuring cell connection faulty|de|Meßzelle oder Meßzellenanschluss "
     "fehlerhaft",
     {2, 7, 9},
     Output::DigitalValue,
     false,
     true},
    {16,
     "No temperature sensor connected or temperature sensor short-circuited|de|Kein "
     "Temperaturfühler angeschlossen oder Temperaturfühler kurzgeschlossen",
     {2, 7, 9},
     Output::DigitalValue,
     false,
     true},
    {64, "Wiper error|de|Wischerfehler", {2, 7, 9}, Output::AllOutputs, false, false},
};

// Only bits 8, 16 and 32, so the row's largest is 32. Bit 8 applies to all outputs and bits 16 and
// 32 to the analog output; all three mark the value as not to be trusted and share one
// status-class list.
inline constexpr BitEntry kXmtrSpecificStatus1[] = {
    {8,
     "Calibration aborted|de|Kalibrierung abgebrochen",
     {4, 7, 9},
     Output::AllOutputs,
     false,
     true},
    {16,
     "Current output 1 parameter limits interchanged|de|Parametergrenzen Stromausgang 1 vertauscht",
     {4, 7, 9},
     Output::AnalogOutput,
     false,
     true},
    {32,
     "Current output 2 parameter limits interchanged|de|Parametergrenzen Stromausgang 2 vertauscht",
     {4, 7, 9},
     Output::AnalogOutput,
     false,
     true},
};

// All eight bits, each for the digital value only, untrusted, not held fixed and with the same
// status-class list, so entries differ only in bit and text. As the texts show, they form four
// below/above pairs: bits 1 and 2 for the main range, 4 and 8 for temperature, 16 and 32 for
// current output 1, and 64 and 128 for current output 2.
inline constexpr BitEntry kXmtrSpecificStatus2[] = {
    {1,
     "Below measuring range of main parameter|de|Meßbereich des Hauptparameters unterschritten",
     {2, 7, 9},
     Output::DigitalValue,
     false,
     true},
    {2,
     "Measuring range of main parameter exceeded|de|Meßbereich des Hauptparameters überschritten",
     {2, 7, 9},
     Output::DigitalValue,
     false,
     true},
    {4,
     "Below temperature measuring range|de|Meßbereich Temperatur unterschritten",
     {2, 7, 9},
     Output::DigitalValue,
     false,
     true},
    {8,
     "Temperature measuring range exceeded|de|Meßbereich Temperatur überschritten",
     {2, 7, 9},
     Output::DigitalValue,
     false,
     true},
    {16,
     "Below current output range 1|de|Stromausgangsbereich 1 unterschritten",
     {2, 7, 9},
     Output::DigitalValue,
     false,
     true},
    {32,
     "Current output range 1 exceeded|de|Stromausgangsbereich 1 überschritten",
     {2, 7, 9},
     Output::DigitalValue,
     false,
     true},
    {64,
     "Below current output range 2|de|Stromausgangsbereich 2 unterschritten",
     {2, 7, 9},
     Output::DigitalValue,
     false,
     true},
    {128,
     "Current output range 2 exceeded|de|Stromausgangsbereich 2 überschritten",
     {2, 7, 9},
     Output::DigitalValue,
     false,
     true},
};

// Bits 1 to 8 carry the four set-value texts, one per contactor, and apply to all outputs without
// marking them untrusted; bit 128 alone marks the value untrusted and has its own status-class
// list. Bits 16, 32 and 64 have no entry, yet the row's largest is 128, the highest bit present.
inline constexpr BitEntry kXmtrSpecificStatus3[] = {
    {1,
     "Set value exceeded: contr./limit contactor 1|de|Sollwertüberschreitung: "
     "Regler/Grenzwertgeber 1",
     {2, 7, 9},
     Output::AllOutputs,
     false,
     false},
    {2,
     "Set value exceeded: contr./limit contactor 2|de|Sollwertüberschreitung: "
     "Regler/Grenzwertgeber 2",
     {2, 7, 9},
     Output::AllOutputs,
     false,
     false},
    {4,
     "Set value exceeded: contr./limit contactor 3|de|Sollwertüberschreitung: "
     "Regler/Grenzwertgeber 3",
     {2, 7, 9},
     Output::AllOutputs,
     false,
     false},
    {8,
     "Set value exceeded: contr./limit contactor 4|de|Sollwertüberschreitung: "
     "Regler/Grenzwertgeber 4",
     {2, 7, 9},
     Output::AllOutputs,
     false,
     false},
    {128,
     "Measured value outside concentration table|de|Meßwert außerhalb Konzentrationstabelle",
     {4, 7, 9},
     Output::AllOutputs,
     false,
     true},
};

// Help for xmtr_specific_status_0. The help numbers run 1 to 4 while the variable suffixes run 0
// to 3, so help N goes to status variable N minus 1, in line with the labels Status group 1 to 4.
inline constexpr std::string_view kSpecificStatusHelp1 =
    "Field Device Specific Status Byte 1- Status bits defined by the manufacturer that report "
    "device-specific conditions of the Field Device."
    "|fr|Octet d'état spécifique 1- Bits d'état définis par le fabricant qui signalent des "
    "conditions propres à l'instrument."
    "|de|Gerätespezifisches Statusbyte 1- Vom Hersteller festgelegte Statusbits, die "
    "gerätespezifische Zustände des Feldgerätes melden."
    "|kt|fwi-rudodebaisu koyuu sute-tasu baito 1 - fwi-rudodebaisu koyuuno zyoutaiwo siraseru, "
    "me-ka-ga teigisita sute-tasu biltuto.";

// The same text for byte 2, used by xmtr_specific_status_1; only the digit differs in each
// language segment.
inline constexpr std::string_view kSpecificStatusHelp2 =
    "Field Device Specific Status Byte 2- Status bits defined by the manufacturer that report "
    "device-specific conditions of the Field Device."
    "|fr|Octet d'état spécifique 2- Bits d'état définis par le fabricant qui signalent des "
    "conditions propres à l'instrument."
    "|de|Gerätespezifisches Statusbyte 2- Vom Hersteller festgelegte Statusbits, die "
    "gerätespezifische Zustände des Feldgerätes melden."
    "|kt|fwi-rudodebaisu koyuu sute-tasu baito 2 - fwi-rudodebaisu koyuuno zyoutaiwo siraseru, "
    "me-ka-ga teigisita sute-tasu biltuto.";

// The byte 3 text, assigned to xmtr_specific_status_2, whose bits report the measuring and current
// output ranges.
inline constexpr std::string_view kSpecificStatusHelp3 =
    "Field Device Specific Status Byte 3- Status bits defined by the manufacturer that report "
    "device-specific conditions of the Field Device."
    "|fr|Octet d'état spécifique 3- Bits d'état définis par le fabricant qui signalent des "
    "conditions propres à l'instrument."
    "|de|Gerätespezifisches Statusbyte 3- Vom Hersteller festgelegte Statusbits, die "
    "gerätespezifische Zustände des Feldgerätes melden."
    "|kt|fwi-rudodebaisu koyuu sute-tasu baito 3 - fwi-rudodebaisu koyuuno zyoutaiwo siraseru, "
    "me-ka-ga teigisita sute-tasu biltuto.";

// The byte 4 text, assigned to xmtr_specific_status_3, the last of the four status variables.
inline constexpr std::string_view kSpecificStatusHelp4 =
    "Field Device Specific Status Byte 4- Status bits defined by the manufacturer that report "
    "device-specific conditions of the Field Device."
    "|fr|Octet d'état spécifique 4- Bits d'état définis par le fabricant qui signalent des "
    "conditions propres à l'instrument."
    "|de|Gerätespezifisches Statusbyte 4- Vom Hersteller festgelegte Statusbits, die "
    "gerätespezifische Zustände des Feldgerätes melden."
    "|kt|fwi-rudodebaisu koyuu sute-tasu baito 4 - fwi-rudodebaisu koyuuno zyoutaiwo siraseru, "
    "me-ka-ga teigisita sute-tasu biltuto.";

// The sixteen lookupTable rows come first, then the full specs. Omitted fields keep VariableSpec's
// defaults, so besides the lookup rows, response_code, comm_status, tag, message, descriptor, date
// and final_assembly_number set no handling. Where given, range bounds the value:
// request_preambles 2 to 20, polling_address up to 15, and final_assembly_number up to 16777215,
// which is 2^24 - 1, the largest number its three bytes hold. Each descriptionsFrom here names a
// lookup row of this same array.
inline constexpr VariableSpec kEntries[] = {
    lookupTable("unique_device_type_code", {Class::Protocol}, 1, 254, kUniqueDeviceTypeCode),
    lookupTable("rosemount_model_code", {Class::HostLocal}, 1, 20, kRosemountModelCode),
    lookupTable("rosemount_analytical_model_code", {Class::HostLocal}, 1, 11,
                kRosemountAnalyticalModelCode),
    lookupTable("kayray_model_code", {Class::HostLocal}, 1, 15, kKayrayModelCode),
    lookupTable("micro_motion_model_code", {Class::HostLocal}, 1, 21, kMicroMotionModelCode),
    lookupTable("units_code", {Class::HostLocal}, 1, 253, kUnitsCodeEntries),
    lookupTable("transfer_function_code", {Class::HostLocal}, 1, 253, kTransferFunctionCode),
    lookupTable("material_code", {Class::HostLocal}, 1, 253, kMaterialCodeEntries),
    lookupTable("alarm_selection_code", {Class::HostLocal}, 1, 253, kAlarmSelectionCode),
    lookupTable("write_protect_code", {Class::HostLocal}, 1, 253, kWriteProtectCode),
    lookupTable("company_identification_code", {Class::HostLocal}, 1, 253,
                kCompanyIdentificationCodeEntries),
    lookupTable("burst_mode_control_code", {Class::HostLocal}, 1, 253, kBurstModeControlCode),
    lookupTable("physical_signaling_codes", {Class::HostLocal}, 1, 2, kPhysicalSignalingCodes),
    lookupTable("flag_assignment", {Class::HostLocal}, 1, 4, kFlagAssignment),
    lookupTable("operating_mode_code", {Class::Identification}, 1, 0, kOperatingModeCode),
    lookupTable("analog_output_numbers_code", {Class::HostLocal}, 1, 4, kAnalogOutputNumbersCode),
    {.name = "response_code",
     .classes = {Class::HostLocal, Class::Diagnostic},
     .help = "Command Specific Response Code- Code returned by the Field Device in the reply to "
             "each command, telling whether the command was executed and, if not, why."
             "|fr|Code de réponse spécifique à la commande- Code renvoyé par l'instrument dans la "
             "réponse à chaque commande, indiquant si la commande a été exécutée et sinon "
             "pourquoi."
             "|de|Befehlsspezifischer Antwortcode- Code, den das Feldgerät in der Antwort auf "
             "jeden Befehl zurückgibt und der angibt, ob der Befehl ausgeführt wurde und falls "
             "nicht, warum.",
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 0,
     .entries = kResponseCode},
    {.name = "comm_status",
     .classes = {Class::Protocol, Class::Dynamic, Class::Diagnostic},
     .help = "Communications Error Summary- Bits set by the Field Device when it detected an "
             "error in the request it received from the host (parity, framing, overrun or buffer "
             "overflow)."
             "|fr|Résumé des erreurs de communication- Bits positionnés par l'instrument lorsqu'il "
             "a détecté une erreur dans la requête reçue du maître (parité, trame, débordement ou "
             "saturation du tampon)."
             "|de|Zusammenfassung Kommunikationsfehler- Bits, die das Feldgerät setzt, wenn es in "
             "der empfangenen Anfrage einen Fehler erkannt hat (Parität, Rahmen, Überlauf oder "
             "Pufferüberlauf)."
             "|kt|tuusinn era-no gaiyou - fwi-rudodebaisuga zyusinnsita rikuesutoni era-wo "
             "kennsyutusitatokini seltutosareru biltuto (paritei, hure-mu, o-ba-rann, baltufwa- "
             "o-ba-huro-).",
     .kind = Kind::BitEnumerated,
     .size = 1,
     .largest = 64,
     .bits = kCommStatus},
    {.name = "device_status",
     .label = "Device status|de|Gerätestatus",
     .classes = {Class::Protocol, Class::Dynamic, Class::Diagnostic},
     .help = "Field Device Status- Byte returned with every reply that summarises the condition "
             "of the Field Device (malfunction, configuration changed, cold start, more status "
             "available, output fixed or saturated, variables out of limits)."
             "|fr|Etat de l'instrument- Octet renvoyé avec chaque réponse qui résume l'état de "
             "l'instrument (défaut, configuration modifiée, démarrage à froid, autres infos "
             "d'état, sortie figée ou saturée, variables hors limites)."
             "|de|Feldgerätestatus- Byte in jeder Antwort, das den Zustand des Feldgerätes "
             "zusammenfaßt (Fehlfunktion, Konfiguration geändert, Kaltstart, weitere "
             "Statusinformationen, Ausgang fest oder gesättigt, Variablen außerhalb der Grenzen)."
             "|kt|fwi-rudodebaisu sute-tasu - subeteno outouni fukumare, fwi-rudodebaisuno "
             "zyoutaiwo matomete simesu baito.",
     .kind = Kind::BitEnumerated,
     .size = 1,
     .largest = 128,
     .bits = kDeviceStatus,
     .handling = Handling::Read},
    {.name = "manufacturer_id",
     .label = "Manufacturer|fr|Fabricant|de|Hersteller|kt|me-ka-",
     .classes = {Class::Protocol},
     .help = "Manufacturer Identification Code- Code that identifies the manufacturer of the "
             "Field Device; together with the Model it selects the device description."
             "|fr|Code d'identification du fabricant- Code qui identifie le fabricant de "
             "l'instrument; avec le type d'instrument, il désigne la description de l'instrument."
             "|de|Herstellerkennung- Code, der den Hersteller des Feldgerätes kennzeichnet; "
             "zusammen mit dem Gerätetyp bestimmt er die Gerätebeschreibung."
             "|kt|me-ka- sikibetu ko-do - fwi-rudodebaisuno me-ka-wo sikibetusuru ko-do. moderuto "
             "tomoni debaisu kizyutuwo kimemasu.",
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 17,
     .entries = kManufacturerId,
     .handling = Handling::Read},
    {.name = "device_type",
     .label = "Model|fr|Type d'instrument|de|Gerätetyp|kt|moderu",
     .classes = {Class::Protocol},
     .help = "Model- Manufacturer's code for the type of the Field Device; together with the "
             "Manufacturer Identification Code it uniquely identifies the device type."
             "|fr|Type d'instrument- Code du fabricant pour le type de l'instrument; avec le code "
             "d'identification du fabricant, il identifie le type d'appareil de façon unique."
             "|de|Gerätetyp- Code des Herstellers für den Typ des Feldgerätes; zusammen mit der "
             "Herstellerkennung kennzeichnet er den Gerätetyp eindeutig."
             "|kt|moderu - fwi-rudodebaisuno taipuwo simesu me-ka-no ko-do. me-ka- sikibetu "
             "ko-doto tomoni debaisu taipuwo itiini sikibetusimasu.",
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 149,
     .entries = kDeviceType,
     .handling = Handling::Read},
    {.name = "request_preambles",
     .label = "Num req preams|fr|Nbr préamb requis|de|Anz.ben.Einleit.|kt|puriannburusuu",
     .classes = {Class::Protocol},
     .help = "Number of Request Preambles- Minimum number of preamble characters that the Field "
             "Device needs in front of a request from the host."
             "|fr|Nombre de préambules de requête- Nombre minimal de caractères de préambule dont "
             "l'instrument a besoin devant une requête du maître."
             "|de|Anzahl der Anfrage-Einleitungszeichen- Mindestanzahl von Einleitungszeichen, die "
             "das Feldgerät vor einer Anfrage des Masters benötigt."
             "|kt|rikuesuto puriannburu suu - fwi-rudodebaisuga hosutokarano rikuesutono maeni "
             "hituyoutosuru puriannburu mozino saisyousuu.",
     .kind = Kind::UnsignedInteger,
     .size = 1,
     .range = {2, 20},
     .handling = Handling::Read},
    {.name = "universal_revision",
     .label = "Universal rev|fr|Indice universel|de|Universal Rev.|kt|yuniba-saru rebizyonn",
     .classes = {Class::Protocol},
     .help = "Universal Revision- Revision of the universal command set that the Field Device "
             "implements."
             "|fr|Indice universel- Indice de révision du jeu de commandes universelles mis en "
             "oeuvre par l'instrument."
             "|de|Universal Revision- Revisionsstand des universellen Befehlssatzes, den das "
             "Feldgerät unterstützt."
             "|kt|yuniba-saru rebizyonn - fwi-rudodebaisuga zissousuru yuniba-saru komanndono "
             "rebizyonn desu.",
     .kind = Kind::UnsignedInteger,
     .size = 1,
     .range = {.high = 253},
     .handling = Handling::Read},
    {.name = "transmitter_revision",
     .label = "Fld dev rev|fr|Indice instrument|de|Feldgeräte Rev.|kt|fwi-rudodebaisu rebizyonn",
     .classes = {Class::Protocol},
     .help = "Field Device Revision- Revision of the device-specific commands and data of the "
             "Field Device, which selects the matching device description."
             "|fr|Indice instrument- Indice de révision des commandes et données spécifiques de "
             "l'instrument, qui désigne la description d'instrument correspondante."
             "|de|Feldgeräte Revision- Revisionsstand der gerätespezifischen Befehle und Daten des "
             "Feldgerätes, der die passende Gerätebeschreibung bestimmt."
             "|kt|fwi-rudodebaisu rebizyonn - fwi-rudodebaisu koyuuno komanndoto de-tano "
             "rebizyonnde, taiousuru debaisu kizyutuwo kimemasu.",
     .kind = Kind::UnsignedInteger,
     .size = 1,
     .range = {.high = 253},
     .handling = Handling::Read},
    {.name = "software_revision",
     .label = "Software rev|fr|Indice logiciel|de|Software Rev.|kt|sohutowhea rebizyonn",
     .classes = {Class::Identification},
     .help = "Field Device Software Revision- Revision of the software that runs in the Field "
             "Device."
             "|fr|Indice logiciel- Indice de révision du logiciel exécuté par l'instrument."
             "|de|Software Revision- Revisionsstand der Software des Feldgerätes."
             "|kt|sohutowhea rebizyonn - fwi-rudodebaisude ugoku sohutowheano rebizyonn desu.",
     .kind = Kind::UnsignedInteger,
     .size = 1,
     .range = {.high = 253},
     .handling = Handling::Read},
    {.name = "hardware_revision",
     .label = "Hardware rev|fr|Indice matériel|de|Hardware Rev.|kt|ha-dowhea rebizyonn",
     .classes = {Class::Identification},
     .help = "Hardware Revision- Revision that corresponds to the electronics hardware of the "
             "Field Device.|fr|Indice matériel- Indice de révision du module électronique de "
             "l'instrument.|de|Hardware Revision- Revisionsstand der Elektronikbauteile des "
             "Feldgerätes.|kt|ha-dowhea rebizyonn - fwi-rudodebaisuno erekutoronikusu "
             "ha-dowheano rebizyonndesu.",
     .kind = Kind::UnsignedInteger,
     .size = 1,
     .handling = Handling::Read},
    {.name = "physical_signaling_code",
     .label = "Physicl signl code|fr|Code signal phys|de|Code phys.Sign.|kt|fwizikaru sigunaru "
              "ko-do",
     .classes = {Class::Identification},
     .help = "Physical Signaling Code- Code for the physical layer over which the Field Device "
             "communicates."
             "|fr|Code de signalisation physique- Code de la couche physique sur laquelle "
             "l'instrument communique."
             "|de|Code physikalische Signalisierung- Code der physikalischen Schicht, über die das "
             "Feldgerät kommuniziert."
             "|kt|fwizikaru sigunaru ko-do - fwi-rudodebaisuga tuusinnsuru buturisouno ko-do.",
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 7,
     .entries = kPhysicalSignalingCode,
     .handling = Handling::Read},
    {.name = "device_flags",
     .label = "Dev flags|fr|Fanions instrument|de|Gerätekennzeichen|kt|debaisu sirusi",
     .classes = {Class::Protocol},
     .help = "Field Device Flags- Describes special features of the Field Device that affect the "
             "Data Link Layer.|fr|Fanions d'instrument- Décrivent des particularités de "
             "l'instrument touchant à la couche liaison de données.|de|Gerätekennzeichen- "
             "beschreibt spezielle Bauart des Feldgerätes, die die Datenübertrag.schicht betrifft.",
     .kind = Kind::BitEnumerated,
     .size = 1,
     .largest = 4,
     .descriptionsFrom = "flag_assignment",
     .bits = kDeviceFlags,
     .noStatusClasses = true,
     .handling = Handling::Read},
    {.name = "device_id",
     .label = "Dev id|fr|Id instrument|de|Gerätebezeichnung|kt|debaisu .b.ID.e.",
     .classes = {Class::Protocol},
     .help = "Field Device Identification- Number given by the manufacturer that, together with "
             "the Manufacturer Identification Code and the Model, uniquely identifies this Field "
             "Device."
             "|fr|Identification de l'instrument- Numéro attribué par le fabricant qui, avec le "
             "code d'identification du fabricant et le type d'instrument, identifie cet "
             "instrument de façon unique."
             "|de|Gerätebezeichnung- Vom Hersteller vergebene Nummer, die zusammen mit "
             "Herstellerkennung und Gerätetyp dieses Feldgerät eindeutig kennzeichnet."
             "|kt|fwi-rudodebaisu .b.ID.e. - me-ka-ga wariate, me-ka- sikibetu ko-doto moderuto "
             "tomoni konofwi-rudodebaisuwo itiini sikibetusuru banngou.",
     .kind = Kind::UnsignedInteger,
     .size = 3,
     .handling = Handling::Read},
    {.name = "polling_address",
     .label = "Poll addr|fr|Adresse|de|Aufrufadresse|kt|po-ru adoresu",
     .classes = {Class::Protocol},
     .help = "Polling Address- Address by which the host calls the Field Device on a multidrop "
             "network; at address 0 the analog output carries the measurement."
             "|fr|Adresse d'interrogation- Adresse sous laquelle le maître appelle l'instrument "
             "sur un réseau multipoint; à l'adresse 0 la sortie analogique transmet la mesure."
             "|de|Aufrufadresse- Adresse, unter der der Master das Feldgerät im Multidrop-Betrieb "
             "anspricht; bei Adresse 0 gibt der Analogausgang den Meßwert aus."
             "|kt|po-ringu adoresu - marutidoroltupu nettowa-kude hosutoga fwi-rudodebaisuwo "
             "yobidasu adoresu. adoresu 0deha anarogusyuturyokuga sokuteitiwo syuturyokusimasu.",
     .kind = Kind::UnsignedInteger,
     .size = 1,
     .range = {.high = 15},
     .handling = Handling::Write},
    {.name = "tag",
     .label = "Tag|fr|Référence|de|Instr.kennzeichen|kt|tagu",
     .classes = {Class::Identification},
     .help = "Tag- Text of up to eight characters that the user assigns to identify the Field "
             "Device in the plant."
             "|fr|Référence- Texte de huit caractères au plus que l'utilisateur attribue pour "
             "identifier l'instrument dans l'installation."
             "|de|Instrumentenkennzeichen- Text aus bis zu acht Zeichen, den der Anwender zur "
             "Kennzeichnung des Feldgerätes in der Anlage vergibt."
             "|kt|tagu - puranntonaide fwi-rudodebaisuwo sikibetusurutameni yu-zaga tukeru saidai "
             "8mozino tekisuto.",
     .kind = Kind::PackedAscii,
     .size = 8},
    {.name = "message",
     .label = "Message|fr|Message|de|Nachricht|kt|meltuse-zi",
     .classes = {Class::Identification},
     .help = "Message- Text of up to 32 characters that the user can store in the Field Device "
             "for any purpose."
             "|fr|Message- Texte de 32 caractères au plus que l'utilisateur peut mémoriser dans "
             "l'instrument à sa guise."
             "|de|Nachricht- Text aus bis zu 32 Zeichen, den der Anwender für beliebige Zwecke im "
             "Feldgerät speichern kann."
             "|kt|meltuse-zi - yu-zaga fwi-rudodebaisuni ziyuuni kiokusaserareru saidai 32mozino "
             "tekisuto.",
     .kind = Kind::PackedAscii,
     .size = 32},
    {.name = "descriptor",
     .label = "Descriptor|fr|Descripteur|de|Beschreibung|kt|kizyutu",
     .classes = {Class::Identification},
     .help = "Descriptor- Text of up to 16 characters that the user can store in the Field "
             "Device, for example to describe the measuring point."
             "|fr|Descripteur- Texte de 16 caractères au plus que l'utilisateur peut mémoriser "
             "dans l'instrument, par exemple pour décrire le point de mesure."
             "|de|Beschreibung- Text aus bis zu 16 Zeichen, den der Anwender im Feldgerät "
             "speichern kann, zum Beispiel zur Beschreibung der Meßstelle."
             "|kt|kizyutu - yu-zaga fwi-rudodebaisuni kiokusaserareru saidai 16mozino tekisuto. "
             "tatoeba sokuteitennno setumeini tukaimasu.",
     .kind = Kind::PackedAscii,
     .size = 16},
    {.name = "date",
     .label = "Date|fr|Date|de|Datum|kt|hiduke",
     .classes = {Class::Identification},
     .help = "Date- Date that the user can store in the Field Device, for example that of the "
             "last calibration or maintenance."
             "|fr|Date- Date que l'utilisateur peut mémoriser dans l'instrument, par exemple celle "
             "du dernier étalonnage ou de la dernière maintenance."
             "|de|Datum- Datum, das der Anwender im Feldgerät speichern kann, zum Beispiel das der "
             "letzten Kalibrierung oder Wartung."
             "|kt|hiduke - yu-zaga fwi-rudodebaisuni kiokusaserareru hiduke. tatoeba saigono "
             "kouseiya mennteinannsuno hiduke.",
     .kind = Kind::Date,
     .size = 3},
    {.name = "write_protect",
     .label = "Write protect|fr|Protect en écrit|de|Schreibgeschützt|kt|kakikomikinnsi",
     .classes = {Class::Identification},
     .help = "Write Protect Mode- Tells whether the Field Device is write protected, in which "
             "case commands that change its configuration are refused."
             "|fr|Mode de protection en écriture- Indique si l'instrument est protégé en "
             "écriture, auquel cas les commandes qui modifient sa configuration sont refusées."
             "|de|Schreibschutz- Gibt an, ob das Feldgerät schreibgeschützt ist; dann werden "
             "Befehle, die seine Konfiguration ändern, abgewiesen."
             "|kt|kakikomikinnsi mo-do - fwi-rudodebaisuga kakikomikinnsika doukawo simesimasu. "
             "kakikomikinnsino baai, seltuteiwo hennkousuru komanndoha kyohisaremasu.",
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 253,
     .entries = kWriteProtectValues,
     .descriptionsFrom = "write_protect_code",
     .handling = Handling::Read},
    {.name = "private_label_distributor",
     .label = "Distributor|fr|Distributeur|de|Vertreiber|kt|dhisutoribyu-ta-",
     .classes = {Class::Identification},
     .help = "Private Label Distributor- Code of the company that distributes the Field Device "
             "under its own name."
             "|fr|Distributeur- Code de la société qui distribue l'instrument sous son propre "
             "nom."
             "|de|Vertreiber- Code der Firma, die das Feldgerät unter eigenem Namen vertreibt."
             "|kt|puraibe-to raberu dhisutoribyu-ta- - fwi-rudodebaisuwo zisyano namaede "
             "hannbaisuru kaisyano ko-do.",
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 253,
     // The same values as the manufacturer table, in its order.
     .entries = kCompanyIdentificationCodeEntries,
     .descriptionsFrom = "company_identification_code",
     .handling = Handling::Read},
    {.name = "final_assembly_number",
     .label = "Final asmbly num|fr|Numéro ens final|de|Werknummer|kt|seizoubanngou",
     .classes = {Class::Identification},
     .help = "Final Assembly Number- Number that identifies the final assembly of the Field "
             "Device, for reference in the records of the plant."
             "|fr|Numéro d'ensemble final- Numéro qui identifie l'assemblage final de "
             "l'instrument, pour référence dans les documents de l'installation."
             "|de|Werknummer- Nummer, die die Endmontage des Feldgerätes kennzeichnet, zur "
             "Verwendung in den Unterlagen der Anlage."
             "|kt|saisyuu kumitate banngou - fwi-rudodebaisuno saisyuu kumitatewo sikibetusuru "
             "banngou. puranntono kirokuni siyousimasu.",
     .kind = Kind::UnsignedInteger,
     .size = 3,
     .range = {.high = 16777215},
     .edit = "8u"},
    {.name = "xmtr_specific_status_0",
     .label = "Status group 1|fr|Groupe états 1|de|Zustandsgruppe 1|kt|sute-tasu guru-pu1",
     .classes = {Class::Identification, Class::Diagnostic, Class::Dynamic},
     .help = kSpecificStatusHelp1,
     .kind = Kind::BitEnumerated,
     .size = 1,
     .largest = 64,
     .bits = kXmtrSpecificStatus0,
     .handling = Handling::Read},
    {.name = "xmtr_specific_status_1",
     .label = "Status group 2|fr|Groupe états 2|de|Zustandsgruppe 2|kt|sute-tasu guru-pu2",
     .classes = {Class::Identification, Class::Diagnostic, Class::Dynamic},
     .help = kSpecificStatusHelp2,
     .kind = Kind::BitEnumerated,
     .size = 1,
     .largest = 32,
     .bits = kXmtrSpecificStatus1,
     .handling = Handling::Read},
    {.name = "xmtr_specific_status_2",
     .label = "Status group 3|fr|Groupe états 3|de|Zustandsgruppe 3|kt|sute-tasu guru-pu3",
     .classes = {Class::Identification, Class::Diagnostic, Class::Dynamic},
     .help = kSpecificStatusHelp3,
     .kind = Kind::BitEnumerated,
     .size = 1,
     .largest = 128,
     .bits = kXmtrSpecificStatus2,
     .handling = Handling::Read},
    {.name = "xmtr_specific_status_3",
     .label = "Status group 4|fr|Groupe états 4|de|Zustandsgruppe 4|kt|sute-tasu guru-pu4",
     .classes = {Class::Identification, Class::Diagnostic, Class::Dynamic},
     .help = kSpecificStatusHelp4,
     .kind = Kind::BitEnumerated,
     .size = 1,
     .largest = 128,
     .bits = kXmtrSpecificStatus3,
     .handling = Handling::Read},
    {.name = "response_preambles",
     .label = "Num resp preams|fr|Nbre préamb req|de|Anz.Antw.Einl.|kt|puriannburusuu",
     .classes = {Class::Protocol},
     .help = "Number of Response Preambles- Number of preamble characters that the Field Device "
             "sends in front of each reply."
             "|fr|Nombre de préambules de réponse- Nombre de caractères de préambule que "
             "l'instrument envoie devant chaque réponse."
             "|de|Anzahl der Antwort-Einleitungszeichen- Anzahl der Einleitungszeichen, die das "
             "Feldgerät vor jeder Antwort sendet."
             "|kt|resuponnsu puriannburu suu - fwi-rudodebaisuga kakuoutouno maeni sousinnsuru "
             "puriannburu mozino kazu.",
     .kind = Kind::UnsignedInteger,
     .size = 1,
     .handling = Handling::Write},
    {.name = "burst_command_number",
     .label = "Burst option|fr|Option rafale|de|Burst-Option|kt|ba-suto opusyonn",
     .classes = {Class::Protocol},
     .help = "Burst Option- Command whose reply the Field Device sends repeatedly while in burst "
             "mode."
             "|fr|Option rafale- Commande dont l'instrument envoie la réponse de façon répétée en "
             "mode rafale."
             "|de|Burst-Option- Befehl, dessen Antwort das Feldgerät im Burst-Betrieb fortlaufend "
             "sendet."
             "|kt|ba-suto opusyonn - ba-suto mo-dono aida fwi-rudodebaisuga kurikaesi sousinnsuru "
             "outouno komanndo.",
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 3,
     .entries = kBurstCommandNumber,
     .handling = Handling::Write},
    {.name = "burst_mode_select",
     .label = "Burst mode|fr|Mode rafale|de|Burst-Betriebsart|kt|ba-sutomo-do",
     .classes = {Class::Protocol},
     .help = "Burst Mode Select- Switches burst mode on or off; in burst mode the Field Device "
             "sends its replies without being asked."
             "|fr|Sélection du mode rafale- Active ou désactive le mode rafale, dans lequel "
             "l'instrument envoie ses réponses sans être interrogé."
             "|de|Burst-Betriebsart- Schaltet den Burst-Betrieb ein oder aus; im Burst-Betrieb "
             "sendet das Feldgerät seine Antworten ohne Anfrage."
             "|kt|ba-suto mo-do sentaku - ba-suto mo-dowo onn mataha ohuni simasu. ba-suto "
             "mo-dodeha fwi-rudodebaisuga rikuesutonasini outouwo sousinnsimasu.",
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 1,
     .entries = kBurstModeValues,
     .descriptionsFrom = "burst_mode_control_code",
     .handling = Handling::Write},
    {.name = "manu_meas_value_main",
     .label = "Meas.value|de|Messwert",
     .classes = {Class::Settings, Class::Dynamic},
     .kind = Kind::Float,
     .displayProc = numberFormat,
     .handling = Handling::Read},
};

}  // namespace variables::universal
