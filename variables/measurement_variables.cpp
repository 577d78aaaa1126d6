#include "model/condition.h"
#include "model/item_ref.h"
#include "variables/common_tables.h"
#include "variables/device_texts.h"
#include "variables/device_variables.h"
#include "variables/rules.h"

namespace variables {
namespace {

// Measurement, sensor, input and output variables.

using model::decide;
using model::eq;
using namespace texts;

constexpr EnumEntry kModeEntries[] = {
    {0, "FNU"},
    {1, "NTU"},
    {2, "ppm"},
    {3, "mg/l"},
    {4, "g/l"},
    {5, kPercent},
    {6, "spec.|de|spez."},
};
constexpr EnumEntry kUnitDisplayEntries[] = {
    {200, "kg/l"},
    {201, "t/m3"},
    {57, kPercent},
    {251, kNone},
};
constexpr EnumEntry kFormatDisplayEntries[] = {
    {0, "X.xxx"},
    {1, "XX.xx"},
    {2, "XXX.x"},
    {3, "XXXX"},
};
constexpr EnumEntry kSensorTypeEntries[] = {
    {0, "KTX10"},
    {1, "KTX20"},
};
constexpr EnumEntry kWiperEntries[] = {
    {0, kOff},
    {1, kOn},
    {2, "Automatic|de|Automatisch"},
};
constexpr EnumEntry kUsedDataSetEntries[] = {
    {1, "1"},
    {2, "2"},
    {3, "3"},
};
constexpr EnumEntry kCopyDataSetEntries[] = {
    {0, kNo}, {1, "1 -> 2"}, {2, "1 -> 3"}, {3, "2 -> 3"}, {4, "3 -> 2"},
};
constexpr EnumEntry kReflAdjustModeEntries[] = {
    {0, kNo},
    {1, kYes},
};
constexpr EnumEntry kInputControlSwitchEntries[] = {
    {0, "Off|de|Aus"},
    {1, "Input|de|Eingang"},
};
constexpr EnumEntry kInputSwitchOffDirEntries[] = {
    {0, "Down|de|Unten"},
    {1, "Up|de|Oben"},
};
constexpr EnumEntry kInputPIDControlEntries[] = {
    {0, "Off|de|Aus"},
    {1, "linear|de|linear"},
};
constexpr EnumEntry kOutputSelectOutputEntries[] = {
    {0, "1"},
    {1, "2"},
};
constexpr EnumEntry kOutputLinCurrentRangeEntries[] = {
    {0, "0-20 mA"},
    {1, "4-20 mA"},
};
constexpr EnumEntry kOutputTabOptionEntries[] = {
    {0, "Read|de|Lesen"},
    {1, "Edit|de|Editieren"},
};
constexpr EnumEntry kOutputTabStatusEntries[] = {
    {0, "OK"},
    {1, "Please wait|de|Bitte warten"},
    {2, "In progress|de|In Bearbeitung"},
    {3, "Inval.data|de|Ungültige Daten"},
};

// Unit and format may be changed only in the operating mode "spec.".
Handling specialModeHandling(const model::Context& context) {
  return rules::writableWhen(context, eq("manu_mode", 6));
}

// The sensor type is fixed in the S version.
Handling sensorTypeHandling(const model::Context& context) {
  return rules::writableWhen(context, eq("manu_s_version_enabled", 0));
}

// Output 2 shows the temperature, the measured value in its current unit, or the controller.
void output2UnitEntries(const model::Context& context, const EnumEntries& entries) {
  entries.add(0, kDegC);
  std::string_view measured;  // stays empty for a unit without a name: no entry 1
  if (decide(eq("manu_mode", 6)(context.kernel)))
    measured = model::select<std::string_view>(
        model::readValue(context.kernel, "manu_unit_display"),
        {{57, kPercent}, {200, "kg/l"}, {201, "t/m3"}, {251, kNone}}, {});
  else
    measured = model::select<std::string_view>(
        model::readValue(context.kernel, "manu_mode"),
        {{0, "FNU"}, {1, "NTU"}, {2, "ppm"}, {3, "mg/l"}, {4, "g/l"}, {5, kPercent}}, {});
  if (!measured.empty()) entries.add(1, measured);
  entries.add(2, "P-Regler");
}

// The table output exists only in the S version.
void outputTypeEntries(const model::Context& context, const EnumEntries& entries) {
  const bool basic = decide(eq("manu_s_version_enabled", 0)(context.kernel));
  entries.add(0, "Linear");
  entries.add(1, "Simul.");
  if (!basic) entries.add(2, "Table|de|Tabelle");
}

// Output 1 may simulate down to 4 mA only; output 2 from 0 mA.
Range simValueRange(const model::Context& context) {
  return {.low = decide(eq("manu_output_select_output", 0)(context.kernel)) ? 4 : 0, .high = 22};
}

void tabPairSelectEntries(const model::Context& context, const EnumEntries& entries) {
  if (decide(model::ne("manu_output_select_type", 2)(context.kernel)))
    entries.add(1, rules::kReady);
  else
    rules::pointEntries(entries, model::readValue(context.kernel, "manu_output_tab_pair_count"));
}

std::string_view tabOptionPostEdit(const model::Context& context) {
  return rules::tablePostEdit(context, "send_manu_output_tab_option",
                              "send_manu_output_tab_option_c2_meas_val");
}

std::string_view tabPairCountPostEdit(const model::Context& context) {
  return rules::tablePostEdit(context, "send_manu_output_tab_pair_count",
                              "send_manu_output_tab_pair_count_c2_meas_val");
}

std::string_view tabPairSelectPostEdit(const model::Context& context) {
  return rules::tablePostEdit(context, "send_manu_output_tab_pair_select",
                              "send_manu_output_tab_pair_select_c2_meas_val");
}

constexpr VariableSpec kMeasurement[] = {
    {.name = "manu_meas_value_sv",
     .label = "Secondary Value|de|SV-Messwert",
     .classes = {Class::Settings, Class::Dynamic},
     .kind = Kind::Float,
     .display = ".1f",
     .edit = ".1f",
     .handling = Handling::Read},
    {.name = "manu_meas_value_temperature",
     .label = "Temperature|de|Temperatur",
     .classes = {Class::Settings, Class::Dynamic},
     .unit = kDegC,
     .kind = Kind::Float,
     .display = ".1f",
     .edit = ".1f",
     .handling = Handling::Read},
    {.name = "manu_mode",
     .label = "Oper.mode|de|Betriebsart",
     .classes = {Class::Settings, Class::Dynamic},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 6,
     .entries = kModeEntries,
     .handling = Handling::ReadWrite},
    {.name = "manu_unit_display",
     .label = "Measured unit|de|Messeinheit",
     .classes = {Class::Settings},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 251,
     .entries = kUnitDisplayEntries,
     .handlingProc = specialModeHandling,
     .postEdit = "send_manu_unit_display"},
    {.name = "manu_format_display",
     .label = "Format|de|Format",
     .classes = {Class::Units},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 3,
     .entries = kFormatDisplayEntries,
     .handlingProc = specialModeHandling,
     .postEdit = "send_manu_format_display"},
    {.name = "manu_sensor_type",
     .label = "Type of sensor|de|Sensortyp",
     .classes = {Class::Settings},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 1,
     .entries = kSensorTypeEntries,
     .handlingProc = sensorTypeHandling},
    {.name = "manu_damping_measure_value",
     .label = "Sign.damping|de|Sign.Dämpfung",
     .classes = {Class::Settings},
     .kind = Kind::UnsignedInteger,
     .size = 1,
     .range = {1, 60},
     .display = "2u",
     .edit = "2u",
     .handling = Handling::ReadWrite},
    {.name = "manu_analog_value",
     .label = "Raw value|de|Rohwert",
     .classes = {Class::AnalogOutput, Class::Dynamic},
     .unit = "FNU",
     .kind = Kind::Float,
     .display = ".3f",
     .handling = Handling::Read},
    {.name = "manu_pv_process_entry",
     .label = "Real PV|de|Akt.Messwert",
     .classes = {Class::Settings},
     .kind = Kind::Float,
     .displayProc = numberFormat,
     .handling = Handling::ReadWrite},
    {.name = "manu_pv_offset",
     .label = "PV offset|de|PW Offset",
     .classes = {Class::Settings},
     .kind = Kind::Float,
     .displayProc = numberFormat,
     .handling = Handling::ReadWrite},
    {.name = "manu_wiper",
     .label = "Wiper function|de|Wischerfunktion",
     .classes = {Class::Settings},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 2,
     .entries = kWiperEntries,
     .handling = Handling::ReadWrite},
    {.name = "manu_wipe_time",
     .label = "Clean.time|de|Rein.Zeit",
     .classes = {Class::Settings},
     .unit = kSeconds,
     .kind = Kind::UnsignedInteger,
     .size = 2,
     .range = {3, 999},
     .display = "3u",
     .edit = "3u",
     .handling = Handling::ReadWrite},
    {.name = "manu_wipe_pause",
     .label = "Pause time|de|Pausenzeit",
     .classes = {Class::Settings},
     .unit = kMinutes,
     .kind = Kind::UnsignedInteger,
     .size = 2,
     .range = {1, 7200},
     .display = "4u",
     .edit = "4u",
     .handling = Handling::ReadWrite},
    {.name = "manu_used_data_set",
     .label = "Used data set|de|Verw.Datensatz",
     .classes = {Class::Settings},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 3,
     .entries = kUsedDataSetEntries,
     .handling = Handling::ReadWrite},
    {.name = "manu_copy_data_set",
     .label = "Copy data set|de|Datensatz kopieren",
     .classes = {Class::Settings},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 4,
     .entries = kCopyDataSetEntries,
     .handling = Handling::ReadWrite},
    {.name = "manu_refl_adjust_mode",
     .label = "Refl.adj.|de|Einbauanpass.",
     .classes = {Class::Settings},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 1,
     .entries = kReflAdjustModeEntries,
     .handling = Handling::ReadWrite},
    {.name = "manu_gas_bubble",
     .label = "Gas bubble limit|de|Gasblasenschwelle",
     .classes = {Class::Settings},
     .unit = kPercent,
     .kind = Kind::Float,
     .range = {0, 100},
     .display = ".1f",
     .edit = ".1f",
     .handling = Handling::ReadWrite},
    {.name = "manu_temperature_process_entry",
     .label = "Real temp.|de|Akt.Temp.",
     .classes = {Class::Settings},
     .unit = kDegC,
     .kind = Kind::Float,
     .range = {-5, 100},
     .display = ".1f",
     .edit = ".1f",
     .handling = Handling::ReadWrite,
     .postEdit = "send_manu_temperature_process_entry"},
    {.name = "manu_temperature_offset",
     .label = "Temp.correct.|de|Temp.Korrekt.",
     .classes = {Class::Settings},
     .unit = kDegC,
     .kind = Kind::Float,
     .range = {-5, 5},
     .display = ".1f",
     .edit = ".1f",
     .handling = Handling::ReadWrite,
     .postEdit = "send_manu_temperature_offset"},
    {.name = "manu_input_control_switch",
     .label = "Controller switch|de|Reglerabschaltung",
     .classes = {Class::Settings},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 1,
     .entries = kInputControlSwitchEntries,
     .handling = Handling::ReadWrite,
     .postEdit = "send_manu_input_control_switch"},
    {.name = "manu_input_switch_off_delay",
     .label = "Off delay|de|Aus.Verz.",
     .classes = {Class::Control},
     .unit = kSeconds,
     .kind = Kind::UnsignedInteger,
     .size = 2,
     .range = {0, 2000},
     .display = "4u",
     .edit = "4u",
     .handling = Handling::ReadWrite},
    {.name = "manu_input_switch_on_delay",
     .label = "On delay|de|Ein.Verz.",
     .classes = {Class::Control},
     .unit = kSeconds,
     .kind = Kind::UnsignedInteger,
     .size = 2,
     .range = {0, 2000},
     .display = "4u",
     .edit = "4u",
     .handling = Handling::ReadWrite},
    {.name = "manu_input_off_limit",
     .label = "Switch off limit|de|Abschaltgrenzwert",
     .classes = {Class::Control},
     .unit = kPercent,
     .kind = Kind::UnsignedInteger,
     .size = 1,
     .range = {0, 100},
     .display = "3u",
     .edit = "3u",
     .handling = Handling::ReadWrite},
    {.name = "manu_input_switch_off_dir",
     .label = "switch off dir|de|Abschaltrichtung",
     .classes = {Class::Settings},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 1,
     .entries = kInputSwitchOffDirEntries,
     .handling = Handling::ReadWrite},
    {.name = "manu_input_PID_control",
     .label = "PID controller|de|Störaufschaltung PID-Regler",
     .classes = {Class::Settings},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 1,
     .entries = kInputPIDControlEntries,
     .handling = Handling::ReadWrite},
    {.name = "manu_input_intusion_ampl",
     .label = "intrusion amplification = 1 at|de|Aufschaltung Verstärkung = 1 bei",
     .classes = {Class::Control},
     .unit = kPercent,
     .kind = Kind::UnsignedInteger,
     .size = 1,
     .range = {0, 100},
     .display = "3u",
     .edit = "3u",
     .handling = Handling::ReadWrite},
    {.name = "manu_output_select_output",
     .label = "Sel.output|de|Wahl Ausgang",
     .classes = {Class::AnalogOutput},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 1,
     .entries = kOutputSelectOutputEntries,
     .handling = Handling::ReadWrite,
     .postEdit = "send_manu_output_select_output"},
    {.name = "manu_output2_select_unit",
     .label = "Parameter",
     .classes = {Class::AnalogOutput},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 3,
     .entriesProc = output2UnitEntries,
     .handling = Handling::ReadWrite,
     .postEdit = "send_manu_output2_select_unit"},
    {.name = "manu_output_select_type",
     .label = "Sel.type|de|Wahl Typ",
     .classes = {Class::AnalogOutput},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 2,
     .entriesProc = outputTypeEntries,
     .handling = Handling::ReadWrite,
     .postEdit = "send_manu_output_select_type"},
    {.name = "manu_output_lin_current_range",
     .label = "Cur.range|de|Strombereich",
     .classes = {Class::AnalogOutput},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 1,
     .entries = kOutputLinCurrentRangeEntries,
     .handling = Handling::ReadWrite},
    {.name = "manu_output_lin_low_meas",
     .label = "Low value|de|Unt.Wert",
     .classes = {Class::AnalogOutput},
     .kind = Kind::Float,
     .displayProc = numberFormat,
     .handling = Handling::ReadWrite},
    {.name = "manu_output_lin_low_temp",
     .label = "Low value|de|Unt.Wert",
     .classes = {Class::AnalogOutput},
     .unit = kDegC,
     .kind = Kind::Float,
     .range = {-5, 100},
     .display = ".1f",
     .edit = ".1f",
     .handling = Handling::ReadWrite},
    {.name = "manu_output_lin_low_c2_meas_val",
     .label = "Low value|de|Unt.Wert",
     .classes = {Class::AnalogOutput},
     .kind = Kind::Float,
     .displayProc = numberFormat,
     .handling = Handling::ReadWrite},
    {.name = "manu_output_lin_high_meas",
     .label = "High value|de|Ober.Wert",
     .classes = {Class::AnalogOutput},
     .kind = Kind::Float,
     .displayProc = numberFormat,
     .handling = Handling::ReadWrite},
    {.name = "manu_output_lin_high_temp",
     .label = "High value|de|Ober.Wert",
     .classes = {Class::AnalogOutput},
     .unit = kDegC,
     .kind = Kind::Float,
     .range = {-5, 100},
     .display = ".1f",
     .edit = ".1f",
     .handling = Handling::ReadWrite},
    {.name = "manu_output_lin_high_c2_meas_val",
     .label = "High value|de|Ober.Wert",
     .classes = {Class::AnalogOutput},
     .kind = Kind::Float,
     .displayProc = numberFormat,
     .handling = Handling::ReadWrite},
    {.name = "manu_output_sim_value",
     .label = "Sim.value|de|Simulationswert",
     .classes = {Class::AnalogOutput},
     .unit = kMilliamps,
     .kind = Kind::Float,
     .rangeProc = simValueRange,
     .display = ".2f",
     .edit = ".2f",
     .handling = Handling::ReadWrite},
    {.name = "manu_output_tab_option",
     .label = "Sel.table|de|Wahl Tabelle",
     .classes = {Class::AnalogOutput},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 1,
     .entries = kOutputTabOptionEntries,
     .handling = Handling::ReadWrite,
     .postEditProc = tabOptionPostEdit},
    {.name = "manu_output_tab_pair_count",
     .label = "Number elem.|de|Anzahl Elem.",
     .classes = {Class::AnalogOutput},
     .kind = Kind::UnsignedInteger,
     .size = 1,
     .range = {1, 10},
     .display = "2u",
     .edit = "2u",
     .handlingProc = rules::tableHandling,
     .postEditProc = tabPairCountPostEdit},
    {.name = "manu_output_tab_pair_select",
     .label = "Sel.element|de|Auswahl Element",
     .classes = {Class::AnalogOutput},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 11,
     .entriesProc = tabPairSelectEntries,
     .handling = Handling::ReadWrite,
     .postEditProc = tabPairSelectPostEdit},
    {.name = "manu_output_tab_val_meas",
     .label = "Meas.value|de|Messwert",
     .classes = {Class::AnalogOutput},
     .kind = Kind::Float,
     .displayProc = numberFormat,
     .handlingProc = rules::tableHandling},
    {.name = "manu_output_tab_val_temp",
     .label = "Meas.value|de|Messwert",
     .classes = {Class::AnalogOutput},
     .unit = kDegC,
     .kind = Kind::Float,
     .range = {-5, 100},
     .display = ".1f",
     .edit = ".1f",
     .handlingProc = rules::tableHandling},
    {.name = "manu_output_tab_val_c2_meas_val",
     .label = "Meas.value|de|Messwert",
     .classes = {Class::AnalogOutput},
     .kind = Kind::Float,
     .displayProc = numberFormat,
     .handlingProc = rules::tableHandling},
    {.name = "manu_output_tab_val_current",
     .label = "Cur.value|de|Stromwert",
     .classes = {Class::AnalogOutput},
     .unit = kMilliamps,
     .kind = Kind::Float,
     .range = {0, 20},
     .display = ".2f",
     .edit = ".2f",
     .handlingProc = rules::tableHandling},
    {.name = "manu_output_tab_status",
     .label = "Status",
     .classes = {Class::AnalogOutput},
     .kind = Kind::Enumerated,
     .size = 1,
     .largest = 3,
     .entries = kOutputTabStatusEntries,
     .handling = Handling::Read},
};

}  // namespace

std::span<const VariableSpec> measurementVariables() {
  return kMeasurement;
}

}  // namespace variables
