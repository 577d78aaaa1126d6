#include <array>
#include <cstddef>
#include <cstdint>

#include "model/item_ref.h"
#include "relations/catalogue.h"

namespace relations {
namespace {

using host::ItemKind;
using host::Ref;

constexpr ItemKind kVariable = ItemKind::Variable;
constexpr ItemKind kCollection = ItemKind::Collection;

struct Element {
  std::int32_t index;
  std::string_view item;
  std::string_view description = {};
  std::string_view help = {};
};

struct Array {
  std::string_view name;
  ItemKind elementKind;
  std::span<const Element> elements;
  std::string_view help = {};  // set only when the array has one
};

// The parameter numbers of the device with their variable and the variable holding its unit.
struct MainParameter {
  std::int32_t index;
  std::string_view variable;
  std::string_view unit;
};

// One column of the parameter table as the elements of an array.
template <std::string_view MainParameter::*column, std::size_t N>
constexpr std::array<Element, N> mainColumn(const MainParameter (&parameters)[N]) {
  std::array<Element, N> elements{};
  for (std::size_t i = 0; i < elements.size(); ++i)
    elements[i] = {parameters[i].index, parameters[i].*column};
  return elements;
}

constexpr MainParameter kMainParameters[] = {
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

constexpr Element variable_array_manu_mode[] = {{0, "manu_meas_value_main"},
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

constexpr Element variable_array_manu_mode_1[] = {{64, "manu_relay_PID_nominal_value"}};

constexpr Element variable_array_2_lin[] = {{35, "manu_output_lin_current_range"},
                                            {36, "manu_output_lin_low_temp"},
                                            {37, "manu_output_lin_high_temp"}};

constexpr Element unit_array_2_lin[] = {{35, "unit_none"}, {36, "unit_deg"}, {37, "unit_deg"}};

constexpr Element variable_array_2_lin_c2_meas_val[] = {{35, "manu_output_lin_current_range"},
                                                        {36, "manu_output_lin_low_c2_meas_val"},
                                                        {37, "manu_output_lin_high_c2_meas_val"}};

constexpr Element variable_array_2_sim[] = {{35, "manu_output_sim_value"}};

constexpr Element unit_array_2_sim[] = {{35, "unit_mA"}};

constexpr Element variable_array_2_tab[] = {
    {35, "manu_output_tab_option"},      {36, "manu_output_tab_pair_count"},
    {37, "manu_output_tab_pair_select"}, {38, "manu_output_tab_val_temp"},
    {39, "manu_output_tab_val_current"}, {40, "manu_output_tab_status"}};

constexpr Element unit_array_2_tab[] = {{35, "unit_none"}, {36, "unit_none"}, {37, "unit_none"},
                                        {38, "unit_deg"},  {39, "unit_mA"},   {40, "unit_none"}};

constexpr Element variable_array_2_tab_c2_meas_val[] = {
    {35, "manu_output_tab_option"},      {36, "manu_output_tab_pair_count"},
    {37, "manu_output_tab_pair_select"}, {38, "manu_output_tab_val_c2_meas_val"},
    {39, "manu_output_tab_val_current"}, {40, "manu_output_tab_status"}};

constexpr Element unit_array_2_tab_c2_meas_val[] = {{35, "unit_none"}, {36, "unit_none"},
                                                    {37, "unit_none"}, {38, "unit_manu_mode"},
                                                    {39, "unit_mA"},   {40, "unit_none"}};

constexpr Element variable_array_4_pvtemp[] = {
    {64, "manu_relay_temp_switch_on"},       {65, "manu_relay_temp_switch_off"},
    {66, "manu_relay_switch_on_delay"},      {67, "manu_relay_switch_off_delay"},
    {68, "manu_relay_temp_alarm_threshold"}, {69, "manu_relay_min_max"}};

constexpr Element unit_array_4_pvtemp[] = {{64, "unit_deg"}, {65, "unit_deg"}, {66, "unit_sec"},
                                           {67, "unit_sec"}, {68, "unit_deg"}, {69, "unit_none"}};

constexpr Element variable_array_4_PID[] = {
    {65, "manu_relay_PID_Kp"},         {66, "manu_relay_PID_Tn"},
    {67, "manu_relay_PID_Tv"},         {68, "manu_relay_PID_charac"},
    {69, "manu_relay_PID_mode"},       {70, "manu_relay_PID_pulse_period"},
    {71, "manu_relay_PID_pulse_freq"}, {72, "manu_relay_PID_switch_on_min"},
    {73, "manu_relay_PID_basic_load"}};

constexpr Element unit_array_4_PID[] = {{65, "unit_none"}, {66, "unit_min"},  {67, "unit_min"},
                                        {68, "unit_none"}, {69, "unit_none"}, {70, "unit_sec"},
                                        {71, "unit_none"}, {72, "unit_sec"},  {73, "unit_percent"}};

constexpr Element variable_array_4_timer[] = {{64, "manu_relay_timer_clean_time"},
                                              {65, "manu_relay_timer_pause_time"},
                                              {66, "manu_relay_timer_pause_time_min"}};

constexpr Element unit_array_4_timer[] = {{64, "unit_sec"}, {65, "unit_min"}, {66, "unit_min"}};

constexpr Element variable_array_4_clean[] = {
    {64, "manu_relay_clean_start_pulse"},    {65, "manu_relay_clean_start_time"},
    {66, "manu_relay_clean_time"},           {67, "manu_relay_clean_after_time"},
    {68, "manu_relay_clean_cycles"},         {69, "manu_relay_clean_time_pause"},
    {70, "manu_relay_clean_time_pause_min"}, {71, "manu_relay_clean_economy"}};

constexpr Element unit_array_4_clean[] = {{64, "unit_none"}, {65, "unit_sec"},  {66, "unit_sec"},
                                          {67, "unit_sec"},  {68, "unit_none"}, {69, "unit_min"},
                                          {70, "unit_min"},  {71, "unit_none"}};

constexpr Element loop_warning_variables[] = {{0, "meas_upper_range_value"},
                                              {1, "meas_lower_range_value"},
                                              {2, "meas_damping_value"},
                                              {3, "manu_output_select_type"},
                                              {4, "manu_output_lin_current_range"},
                                              {5, "manu_output_lin_low_meas"},
                                              {6, "manu_output_lin_low_temp"},
                                              {7, "manu_output_lin_high_meas"},
                                              {8, "manu_output_lin_high_temp"},
                                              {9, "manu_output_sim_value"}};

constexpr std::string_view kDynamicVariablesHelp =
    "Dynamic Variable- Digital measurement that changes with respect to time without user "
    "intervention."
    "|fr|Variable dynamique- Mesure numérique qui varie dans le temps sans intervention de "
    "l'utilisateur."
    "|de|Dynamische Variable- Digitaler Meßwert, der sich ohne Eingriff des Benutzers zeitlich "
    "ändert."
    "|kt|dainamiltuku bariaburu - yu-zano sousanasini zikanntotomoni hennkasuru dezitaru "
    "sokuteitidesu.";
constexpr Element dynamic_variables[] = {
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

constexpr auto variable_array_main = mainColumn<&MainParameter::variable>(kMainParameters);
constexpr auto unit_array_main = mainColumn<&MainParameter::unit>(kMainParameters);

constexpr Array kArrays[] = {
    {"variable_array_main", kVariable, variable_array_main},
    {"unit_array_main", kVariable, unit_array_main},
    {"variable_array_manu_mode", kVariable, variable_array_manu_mode},
    {"variable_array_manu_mode_1", kVariable, variable_array_manu_mode_1},
    {"variable_array_2_lin", kVariable, variable_array_2_lin},
    {"unit_array_2_lin", kVariable, unit_array_2_lin},
    {"variable_array_2_lin_c2_meas_val", kVariable, variable_array_2_lin_c2_meas_val},
    {"variable_array_2_sim", kVariable, variable_array_2_sim},
    {"unit_array_2_sim", kVariable, unit_array_2_sim},
    {"variable_array_2_tab", kVariable, variable_array_2_tab},
    {"unit_array_2_tab", kVariable, unit_array_2_tab},
    {"variable_array_2_tab_c2_meas_val", kVariable, variable_array_2_tab_c2_meas_val},
    {"unit_array_2_tab_c2_meas_val", kVariable, unit_array_2_tab_c2_meas_val},
    {"variable_array_4_pvtemp", kVariable, variable_array_4_pvtemp},
    {"unit_array_4_pvtemp", kVariable, unit_array_4_pvtemp},
    {"variable_array_4_PID", kVariable, variable_array_4_PID},
    {"unit_array_4_PID", kVariable, unit_array_4_PID},
    {"variable_array_4_timer", kVariable, variable_array_4_timer},
    {"unit_array_4_timer", kVariable, unit_array_4_timer},
    {"variable_array_4_clean", kVariable, variable_array_4_clean},
    {"unit_array_4_clean", kVariable, unit_array_4_clean},
    {"loop_warning_variables", kVariable, loop_warning_variables},
    {"dynamic_variables", kCollection, dynamic_variables, kDynamicVariablesHelp},
};

constexpr auto kArrayNames = [] {
  std::array<std::string_view, std::size(kArrays)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kArrays[i].name;
  return names;
}();

void fill(const Array& array, const Ref<host::IArray>& obj) {
  if (!array.help.empty()) obj->SetHelp(std::string(array.help));
  obj->SetElements(host::create<host::IArrayElementList>());
  for (const Element& entry : array.elements) {
    Ref<host::IArrayElement> element = host::create<host::IArrayElement>();
    element->SetIndex(entry.index);
    element->SetRef(model::makeRef(entry.item, array.elementKind));
    element->SetDescription(std::string(entry.description));
    element->SetHelp(std::string(entry.help));
    obj->Elements()->Add(element, 0, 0);
  }
}

}  // namespace

std::span<const std::string_view> arrayNames() {
  return kArrayNames;
}

bool computeArray(const model::Context&, std::string_view name, const Ref<host::IArray>& obj) {
  const Array* array = model::findByName<Array>(kArrays, name);
  if (!array) return false;
  fill(*array, obj);
  return true;
}

}  // namespace relations
