/*
 * Declares, as compile-time data, the host-side settings kept in reserved variables: enumeration
 * tables that pair a value with a description, and the kEntries array that describes each variable
 * by name, label, class, kind, storage size, largest value and entries. Descriptions hold a
 * default text followed by tagged segments such as de, separated by '|'. The tables only hold
 * data; nothing here reads or changes a value.
 */
#pragma once

#include "variables/model.h"

namespace variables::reserved {

// Host settings kept as variables under the reserved prefix; registered last.
inline constexpr EnumEntry kPatchRev[] = {{0, "P1"}};

// Refresh intervals for dynamic parameters, each value being the delay in seconds that its text
// names, with 0 for no refresh. The highest value, 60, is the largest given in kEntries and fits
// that row's one-byte size.
inline constexpr EnumEntry kDynAvailTime[] = {
    {0, "No Refresh|de|keine Aktualisierung"}, {5, "after 5 sec|de|nach 5 Sek."},
    {10, "after 10 sec|de|nach 10 Sek."},      {20, "after 20 sec|de|nach 20 Sek."},
    {30, "after 30 sec|de|nach 30 Sek."},      {60, "after 60 sec|de|nach 60 Sek."},
};

// These intervals are also in seconds, so 2 min is 120 and 60 min is 3600. Because 3600 exceeds
// the 255 one byte can hold, the row using this table has size 2 and largest 3600.
inline constexpr EnumEntry kStaticAvailTime[] = {
    {0, "No Refresh|de|keine Aktualisierung"}, {120, "after 2 min|de|nach 2 Min."},
    {300, "after 5 min|de|nach 5 Min."},       {600, "after 10 min|de|nach 10 Min."},
    {1200, "after 20 min|de|nach 20 Min."},    {1800, "after 30 min|de|nach 30 Min."},
    {3600, "after 60 min|de|nach 60 Min."},
};

// Value 1 is listed before 0, so the entries need not ascend; kEntries states the largest, 1, on
// its own.
inline constexpr EnumEntry kRefreshOnConnect[] = {
    {1, "Refresh Data Set|de|Datensatz Aktualisieren"},
    {0, "No Refresh|de|keine Aktualisierung "},
};

// The first entry here holds the highest value, 252, which is also the largest the interface
// version row gives.
inline constexpr EnumEntry kInterfaceVersion[] = {
    {252, "unknown"}, {0, "PACTware IDL"}, {1, "FDT 1.2"}};

// One spec per reserved variable. Members left out of a designated initializer keep VariableSpec's
// defaults, so only __TARN__PatchRev and __TARN__FDTLogingLocation set a handling, and only
// __TARN__FDTLogingLocation sets a validity and has no label. Designated initializers must follow
// VariableSpec's member order, so a field added to a row has to be placed in that order.
inline constexpr VariableSpec kEntries[] = {
    {.name = "__TARN__PatchRev",
     .label = "Patch Rev.",
     .classes = {Class::HostLocal},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 0,
     .entries = kPatchRev,
     .handling = Handling::Read},
    {.name = "__TARN__FDTLogingLocation",
     .validity = kAlwaysValid,
     .classes = {Class::HostLocal},
     .kind = Kind::Ascii,
     .size = 32,
     .handling = Handling::ReadWrite},
    {.name = "__TARN__DynAvailTime",
     .label = "Dynamic Parameter Refresh|de|Aktualisierung dynamischer Parameter",
     .classes = {Class::HostLocal},
     .help = "timer interval for refresh of dynamic parameters|de|Zeitintervall für die "
             "Aktualisierung dynamischer Parameter",
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 60,
     .entries = kDynAvailTime},
    {.name = "__TARN__StaticAvailTime",
     .label = "Static Parameter Refresh|de|Aktualisierung statischer Parameter",
     .classes = {Class::HostLocal},
     .help = "timer interval for refresh of static parameters|de|Zeitintervall für die "
             "Aktualisierung statischer Parameter",
     .kind = Kind::Enumerated,
     .size = 2,
     .largest = 3600,
     .entries = kStaticAvailTime},
    {.name = "__TARN__RefreshOnConnect",
     .label = "Refresh on Connect|de|Aktualisierung beim Verbindungsaufbau",
     .classes = {Class::HostLocal},
     .help = "Sets the behavior for the connect.\r\n"
             "If refresh is switched off, data that was loaded from the device in a previous "
             "session is not loaded from the device again. Update of the data is then dependend "
             "only from the refresh intervalls.\r\n"
             "If refresh is switched on, all data will be loaded from the device.|de|Legt das "
             "Verhalten während eines Verbindungsaufbaus fest.\r\n"
             "Wird die Aktualisierung ausgeschaltet, werden die zuletzt gelesenen Daten weiter "
             "verwendet. Die Aktualiserung der Daten ist dann abhängig von der Einstellung der "
             "Aktualisierungsintervalle.\r\n"
             "Wird die Aktualisierung eingeschaltet, werden alle benötigten Daten direkt vom "
             "Gerät neu geladen.",
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 1,
     .entries = kRefreshOnConnect},
    {.name = "__TARN__InterfaceVersion",
     .label = "Interface Version",
     .classes = {Class::HostLocal},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 252,
     .entries = kInterfaceVersion},
};

}  // namespace variables::reserved
