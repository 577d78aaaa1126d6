#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "model/catalogue.h"
#include "model/name.h"
#include "relations/collections.h"
#include "variables/catalogue.h"

// The arrays, in registration order: the device's parameters by number, with the variables that
// carry their units, and the dynamic variables.
namespace relations {

// An element of an array of variables.
struct Element {
  std::int32_t index;
  model::VariableName variable;
};

// An element of an array of collections, with the texts it shows.
struct CollectionElement {
  std::int32_t index;
  model::CollectionName collection;
  std::string_view description = {};
  std::string_view help = {};
};

// An array of variables, or (with `collections` instead) of collections.
struct Array {
  std::string_view name;
  std::span<const Element> elements;
  std::span<const CollectionElement> collections = {};
  std::string_view help = {};  // set only when the array has one
};

// The parameter numbers of the device with their variable and the variable holding its unit.
struct MainParameter {
  std::int32_t index;
  model::VariableName variable;
  model::VariableName unit;
};

// One column of the parameter table as the elements of an array.
template <model::VariableName MainParameter::*column, std::size_t N, std::size_t... I>
constexpr std::array<Element, N> mainColumn(const MainParameter (&parameters)[N],
                                            std::index_sequence<I...>) {
  return {Element{parameters[I].index, parameters[I].*column}...};
}
template <model::VariableName MainParameter::*column, std::size_t N>
constexpr std::array<Element, N> mainColumn(const MainParameter (&parameters)[N]) {
  return mainColumn<column>(parameters, std::make_index_sequence<N>());
}

inline constexpr MainParameter kMainParameters[] = {
    {1, "manu_meas_value_temperature", "unit_deg"},
    {2, "manu_mode", "unit_none"},
    {3, "manu_unit_display", "unit_none"},
    {4, "manu_format_display", "unit_none"},
    {5, "manu_sensor_type", "unit_none"},
    {6, "manu_damping_measure_value", "unit_none"},
    {7, "manu_analog_value", "unit_FNU"},
    {16, "manu_wiper", "unit_none"},
    {17, "manu_wipe_time", "unit_sec"},
    {18, "manu_wipe_pause", "unit_min"},
    {19, "manu_used_data_set", "unit_none"},
    {20, "manu_copy_data_set", "unit_none"},
    {21, "manu_refl_adjust_mode", "unit_none"},
    {22, "manu_gas_bubble", "unit_percent"},
    {24, "manu_temperature_process_entry", "unit_deg"},
    {25, "manu_temperature_offset", "unit_deg"},
    {32, "manu_output_select_output", "unit_none"},
    {33, "manu_output2_select_unit", "unit_none"},
    {34, "manu_output_select_type", "unit_none"},
    {48, "manu_relay_select_relay", "unit_none"},
    {49, "manu_relay_function", "unit_none"},
    {50, "manu_relay_enabled", "unit_none"},
    {80, "manu_conc_tab_actual", "unit_none"},
    {81, "manu_conc_tab_edit", "unit_none"},
    {82, "manu_conc_tab_option", "unit_none"},
    {83, "manu_conc_tab_point_number", "unit_none"},
    {84, "manu_conc_tab_point_select", "unit_none"},
    {85, "manu_conc_tab_meas_val", "unit_percent"},
    {86, "manu_conc_tab_concentration", "unit_manu_conc_tab_concentration"},
    {87, "manu_conc_tab_status", "unit_none"},
    {96, "manu_input_control_switch", "unit_none"},
    {97, "manu_input_switch_off_delay", "unit_sec"},
    {98, "manu_input_switch_on_delay", "unit_sec"},
    {99, "manu_input_off_limit", "unit_percent"},
    {100, "manu_input_switch_off_dir", "unit_none"},
    {101, "manu_input_PID_control", "unit_none"},
    {102, "manu_input_intusion_ampl", "unit_percent"},
    {113, "manu_check_threshold_enabled", "unit_none"},
    {114, "manu_check_error_delay", "unit_manu_alarm_delay"},
    {117, "manu_check_monitoring_enabled", "unit_none"},
    {118, "manu_check_low_alarm_time_max", "unit_min"},
    {119, "manu_check_high_alarm_time_max", "unit_min"},
    {128, "phys_actual_error_code", "unit_none"},
    {129, "manu_alarm_contact_type", "unit_none"},
    {130, "manu_alarm_delay_unit", "unit_none"},
    {131, "manu_alarm_delay", "unit_manu_alarm_delay"},
    {132, "manu_alarm_error_code_select", "unit_none"},
    {133, "manu_alarm_error_state", "unit_none"},
    {134, "manu_alarm_contact_enabled", "unit_none"},
    {135, "manu_alarm_current_enabled", "unit_none"},
    {136, "manu_alarm_cleaning_trigger", "unit_none"},
    {137, "manu_alarm_enable_code", "unit_none"},
    {144, "manu_hold_configuration", "unit_none"},
    {145, "manu_hold_time", "unit_sec"},
    {146, "manu_s_version_enabled", "unit_none"},
    {147, "manu_cleaning_function_enabled", "unit_none"},
    {148, "manu_reset_device", "unit_none"},
    {160, "phys_tag_desc", "unit_none"},
    {161, "phys_device_bus_address", "unit_none"},
    {162, "manu_SW_version", "unit_none"},
    {163, "manu_Serial_No", "unit_none"},
    {166, "current_input_enabled", "unit_none"},
    {168, "manu_contact_number", "unit_none"},
    {169, "manu_relay_number", "unit_none"},
};

inline constexpr Element variable_array_manu_mode[] = {{0, "manu_meas_value_main"},
                                                       {8, "manu_pv_process_entry"},
                                                       {9, "manu_pv_offset"},
                                                       {36, "manu_output_lin_low_meas"},
                                                       {37, "manu_output_lin_high_meas"},
                                                       {38, "manu_output_tab_val_meas"},
                                                       {64, "manu_relay_pv_switch_on"},
                                                       {65, "manu_relay_pv_switch_off"},
                                                       {68, "manu_relay_pv_alarm_threshold"},
                                                       {115, "manu_check_threshold_low"},
                                                       {116, "manu_check_threshold_high"},
                                                       {120, "manu_check_limit_value"}};

inline constexpr Element variable_array_manu_mode_1[] = {{64, "manu_relay_PID_nominal_value"}};

inline constexpr Element variable_array_2_lin[] = {{35, "manu_output_lin_current_range"},
                                                   {36, "manu_output_lin_low_temp"},
                                                   {37, "manu_output_lin_high_temp"}};

inline constexpr Element unit_array_2_lin[] = {
    {35, "unit_none"}, {36, "unit_deg"}, {37, "unit_deg"}};

inline constexpr Element variable_array_2_lin_c2_meas_val[] = {
    {35, "manu_output_lin_current_range"},
    {36, "manu_output_lin_low_c2_meas_val"},
    {37, "manu_output_lin_high_c2_meas_val"}};

inline constexpr Element variable_array_2_sim[] = {{35, "manu_output_sim_value"}};

inline constexpr Element unit_array_2_sim[] = {{35, "unit_mA"}};

inline constexpr Element variable_array_2_tab[] = {
    {35, "manu_output_tab_option"},      {36, "manu_output_tab_pair_count"},
    {37, "manu_output_tab_pair_select"}, {38, "manu_output_tab_val_temp"},
    {39, "manu_output_tab_val_current"}, {40, "manu_output_tab_status"}};

inline constexpr Element unit_array_2_tab[] = {{35, "unit_none"}, {36, "unit_none"},
                                               {37, "unit_none"}, {38, "unit_deg"},
                                               {39, "unit_mA"},   {40, "unit_none"}};

inline constexpr Element variable_array_2_tab_c2_meas_val[] = {
    {35, "manu_output_tab_option"},      {36, "manu_output_tab_pair_count"},
    {37, "manu_output_tab_pair_select"}, {38, "manu_output_tab_val_c2_meas_val"},
    {39, "manu_output_tab_val_current"}, {40, "manu_output_tab_status"}};

inline constexpr Element unit_array_2_tab_c2_meas_val[] = {
    {35, "unit_none"},      {36, "unit_none"}, {37, "unit_none"},
    {38, "unit_manu_mode"}, {39, "unit_mA"},   {40, "unit_none"}};

inline constexpr Element variable_array_4_pvtemp[] = {
    {64, "manu_relay_temp_switch_on"},       {65, "manu_relay_temp_switch_off"},
    {66, "manu_relay_switch_on_delay"},      {67, "manu_relay_switch_off_delay"},
    {68, "manu_relay_temp_alarm_threshold"}, {69, "manu_relay_min_max"}};

inline constexpr Element unit_array_4_pvtemp[] = {{64, "unit_deg"}, {65, "unit_deg"},
                                                  {66, "unit_sec"}, {67, "unit_sec"},
                                                  {68, "unit_deg"}, {69, "unit_none"}};

inline constexpr Element variable_array_4_PID[] = {
    {65, "manu_relay_PID_Kp"},         {66, "manu_relay_PID_Tn"},
    {67, "manu_relay_PID_Tv"},         {68, "manu_relay_PID_charac"},
    {69, "manu_relay_PID_mode"},       {70, "manu_relay_PID_pulse_period"},
    {71, "manu_relay_PID_pulse_freq"}, {72, "manu_relay_PID_switch_on_min"},
    {73, "manu_relay_PID_basic_load"}};

inline constexpr Element unit_array_4_PID[] = {
    {65, "unit_none"}, {66, "unit_min"},  {67, "unit_min"}, {68, "unit_none"},   {69, "unit_none"},
    {70, "unit_sec"},  {71, "unit_none"}, {72, "unit_sec"}, {73, "unit_percent"}};

inline constexpr Element variable_array_4_timer[] = {{64, "manu_relay_timer_clean_time"},
                                                     {65, "manu_relay_timer_pause_time"},
                                                     {66, "manu_relay_timer_pause_time_min"}};

inline constexpr Element unit_array_4_timer[] = {
    {64, "unit_sec"}, {65, "unit_min"}, {66, "unit_min"}};

inline constexpr Element variable_array_4_clean[] = {
    {64, "manu_relay_clean_start_pulse"},    {65, "manu_relay_clean_start_time"},
    {66, "manu_relay_clean_time"},           {67, "manu_relay_clean_after_time"},
    {68, "manu_relay_clean_cycles"},         {69, "manu_relay_clean_time_pause"},
    {70, "manu_relay_clean_time_pause_min"}, {71, "manu_relay_clean_economy"}};

inline constexpr Element unit_array_4_clean[] = {
    {64, "unit_none"}, {65, "unit_sec"}, {66, "unit_sec"}, {67, "unit_sec"},
    {68, "unit_none"}, {69, "unit_min"}, {70, "unit_min"}, {71, "unit_none"}};

inline constexpr Element loop_warning_variables[] = {{0, "meas_upper_range_value"},
                                                     {1, "meas_lower_range_value"},
                                                     {2, "meas_damping_value"},
                                                     {3, "manu_output_select_type"},
                                                     {4, "manu_output_lin_current_range"},
                                                     {5, "manu_output_lin_low_meas"},
                                                     {6, "manu_output_lin_low_temp"},
                                                     {7, "manu_output_lin_high_meas"},
                                                     {8, "manu_output_lin_high_temp"},
                                                     {9, "manu_output_sim_value"}};

inline constexpr std::string_view kDynamicVariablesHelp =
    "Dynamic Variable- Digital measurement that changes with respect to time without user "
    "intervention."
    "|fr|Variable dynamique- Mesure numérique qui varie dans le temps sans intervention de "
    "l'utilisateur."
    "|de|Dynamische Variable- Digitaler Meßwert, der sich ohne Eingriff des Benutzers zeitlich "
    "ändert."
    "|kt|dainamiltuku bariaburu - yu-zano sousanasini zikanntotomoni hennkasuru dezitaru "
    "sokuteitidesu.";
inline constexpr CollectionElement dynamic_variables[] = {
    {1, "meas_var", "PV|fr|VP|de|PV|kt|.b.PV.e.",
     "Primary Variable- Digital representation that tracks the Analog Output(if it exists) Number "
     "1, under normal operating modes."
     "|fr|Variable primaire- Représentation numérique qui suit la sortie analogique n° 1 (si elle "
     "existe) dans les modes de fonctionnement normaux."
     "|de|Hauptvariable- Digitale Darstellung, die im normalen Betrieb dem Analogausgang Nr. 1 "
     "(falls vorhanden) folgt."
     "|kt|itizihennsuu - tuuzyouno dousamo-dode, anarogusyuturyoku 1(sonnzaisuru baai)ni "
     "tuizyuusuru dezitaruhyouzidesu."},
    {2, "meas_var_sv", "SV|fr|SV|de|SV|kt|.b.SV.e.",
     "Secondary Variable- Digital representation that tracks the Analog Output(if it exists) "
     "Number 2, under normal operating modes."
     "|fr|Variable secondaire- Représentation numérique qui suit la sortie analogique n° 2 (si "
     "elle existe) dans les modes de fonctionnement normaux."
     "|de|Nebenvariable- Digitale Darstellung, die im normalen Betrieb dem Analogausgang Nr. 2 "
     "(falls vorhanden) folgt."
     "|kt|nizihennsuu - tuuzyouno dousamo-dode, anarogusyuturyoku 2(sonnzaisuru baai)ni "
     "tuizyuusuru dezitaruhyouzidesu."},
};

inline constexpr auto variable_array_main = mainColumn<&MainParameter::variable>(kMainParameters);
inline constexpr auto unit_array_main = mainColumn<&MainParameter::unit>(kMainParameters);

inline constexpr Array kArrays[] = {
    {"variable_array_main", variable_array_main},
    {"unit_array_main", unit_array_main},
    {"variable_array_manu_mode", variable_array_manu_mode},
    {"variable_array_manu_mode_1", variable_array_manu_mode_1},
    {"variable_array_2_lin", variable_array_2_lin},
    {"unit_array_2_lin", unit_array_2_lin},
    {"variable_array_2_lin_c2_meas_val", variable_array_2_lin_c2_meas_val},
    {"variable_array_2_sim", variable_array_2_sim},
    {"unit_array_2_sim", unit_array_2_sim},
    {"variable_array_2_tab", variable_array_2_tab},
    {"unit_array_2_tab", unit_array_2_tab},
    {"variable_array_2_tab_c2_meas_val", variable_array_2_tab_c2_meas_val},
    {"unit_array_2_tab_c2_meas_val", unit_array_2_tab_c2_meas_val},
    {"variable_array_4_pvtemp", variable_array_4_pvtemp},
    {"unit_array_4_pvtemp", unit_array_4_pvtemp},
    {"variable_array_4_PID", variable_array_4_PID},
    {"unit_array_4_PID", unit_array_4_PID},
    {"variable_array_4_timer", variable_array_4_timer},
    {"unit_array_4_timer", unit_array_4_timer},
    {"variable_array_4_clean", variable_array_4_clean},
    {"unit_array_4_clean", unit_array_4_clean},
    {"loop_warning_variables", loop_warning_variables},
    {"dynamic_variables", {}, dynamic_variables, kDynamicVariablesHelp},
};

inline constexpr auto kArrayNames = model::namesOf(kArrays);
static_assert(model::unique(kArrayNames), "an array is described twice");
inline constexpr model::NameIndex kArrayNameIndex{kArrayNames};

// The element number of `variable` in `array`: the device's parameter number of the variable,
// named here once. A variable the array does not hold does not compile.
consteval std::int32_t parameterOf(std::string_view array, model::VariableName variable) {
  for (const Array& entry : kArrays)
    if (entry.name == array)
      for (const Element& element : entry.elements)
        if (element.variable == variable) return element.index;
  throw "the array has no element for this variable";
}

// array[element].member names a member of the collection at that element of the array.
constexpr bool hasMember(std::string_view array, std::int32_t element, std::string_view member) {
  for (const Array& entry : kArrays)
    if (entry.name == array)
      for (const CollectionElement& at : entry.collections)
        if (at.index == element)
          for (const Collection& collection : kCollections)
            if (collection.name == at.collection.text())
              for (const Member& own : collection.members)
                if (own.name == member) return true;
  return false;
}

}  // namespace relations

template <>
struct model::Registered<host::ItemKind::Array> {
  static constexpr std::span<const std::string_view> names = relations::kArrayNames;
};
