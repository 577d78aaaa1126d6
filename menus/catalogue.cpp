#include "menus/catalogue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "methods/catalogue.h"
#include "model/catalogue.h"
#include "model/condition.h"
#include "model/item_ref.h"
#include "model/resolve.h"
#include "relations/arrays.h"
#include "variables/catalogue.h"

namespace menus {
namespace {

using host::Ref;

// What a menu item shows.
enum class Kind {
  Variable,
  Menu,
  Method,
  DynamicVariable,  // dynamic_variables[element].member, checked as a menu item
  DtmData,          // DTMData.member, unchecked by the driver at run time
};

// Qualifier bits; an item with both gets the display qualifier first.
constexpr unsigned kDisplay = 1;
constexpr unsigned kReadOnly = 2;

// The conditions of the conditional items.
constexpr model::Comparison kCurrentInputEnabled = model::eq("current_input_enabled", 1);
constexpr model::Comparison kSVersionEnabled = model::eq("manu_s_version_enabled", 1);
constexpr model::Comparison kRelaysPresent = model::ne("manu_relay_number", 0);

struct Item {
  Kind kind;
  std::string_view name;  // the item's name, or the member name of a resolved item
  unsigned qualifiers = 0;
  std::int16_t element = 0;  // dynamic_variables element
  int line = 0;              // source position that a failed resolution reports
  int column = 0;
  std::optional<model::Comparison> shownWhile = {};  // none: always shown
};

constexpr Item variable(model::VariableName name, unsigned qualifiers = 0) {
  return {Kind::Variable, name, qualifiers};
}
// Menus name menus of their own table: checked once the table is complete (below).
constexpr Item menu(std::string_view name) {
  return {Kind::Menu, name};
}
constexpr Item method(model::MethodName name) {
  return {Kind::Method, name};
}
constexpr Item dynamicVariable(std::int16_t element, std::string_view member, int line, int column,
                               unsigned qualifiers = 0) {
  if (!relations::hasMember("dynamic_variables", element, member)) throw "no such member";
  return {Kind::DynamicVariable, member, qualifiers, element, line, column};
}
constexpr Item dtmData(std::string_view member, unsigned qualifiers = 0) {
  if (!relations::hasMember("DTMData", member)) throw "no such member";
  return {Kind::DtmData, member, qualifiers};
}
constexpr Item when(model::Comparison condition, Item item) {
  item.shownWhile = condition;
  return item;
}

struct Menu {
  std::string_view name;
  std::optional<std::string_view> label;
  std::span<const Item> items;
};

constexpr std::optional<std::string_view> kNoLabel = std::nullopt;

// The menus, in registration order; labels are written as their language parts.

// clang-format off
constexpr Item kRootMenu[] = {
    menu("matrix_menu"),
    menu("device_data"),
    menu("hart_output"),
    dynamicVariable(1, "DIGITAL_VALUE", 3803, 56, kDisplay),
    dynamicVariable(2, "DIGITAL_VALUE", 3804, 56, kDisplay),
    dynamicVariable(1, "ANALOG_VALUE", 3805, 56, kDisplay),
    method("meth_access_device"),
    method("meth_protect_device"),
};

constexpr Item kHartOutput[] = {
    variable("polling_address", kDisplay),
    variable("response_preambles"),
    variable("burst_mode_select", kDisplay),
    variable("burst_command_number", kDisplay),
};

constexpr Item kOfflineRootMenu[] = {
    menu("matrix_menu"),
    menu("device_data"),
    menu("hart_output"),
    dynamicVariable(1, "DIGITAL_VALUE", 3831, 40, kDisplay),
    dynamicVariable(2, "DIGITAL_VALUE", 3832, 40, kDisplay),
    dynamicVariable(1, "ANALOG_VALUE", 3833, 40, kDisplay),
};

constexpr Item kDeviceData[] = {
    variable("tag", kDisplay),
    variable("descriptor"),
    variable("message"),
    variable("date", kDisplay),
    variable("device_id", kDisplay | kReadOnly),
    variable("final_assembly_number"),
    variable("write_protect", kDisplay),
    variable("universal_revision", kDisplay),
    variable("transmitter_revision", kDisplay),
};

constexpr Item kMenuStatusDisplay[] = {
    variable("xmtr_specific_status_0", kDisplay),
    variable("xmtr_specific_status_1", kDisplay),
    variable("xmtr_specific_status_2", kDisplay),
    variable("xmtr_specific_status_3", kDisplay),
};

constexpr Item kMenuPvRanges[] = {
    dynamicVariable(1, "UPPER_RANGE_VALUE", 3871, 40),
    dynamicVariable(1, "LOWER_RANGE_VALUE", 3872, 40),
    dynamicVariable(1, "PERCENT_RANGE", 3873, 40),
};

constexpr Item kMatrixMenu[] = {
    menu("group_setup1_menu"),
    menu("group_setup2_menu"),
    when(kCurrentInputEnabled, menu("group_input_menu")),
    menu("group_output_menu"),
    menu("group_alarm_menu"),
    when(kSVersionEnabled, menu("group_check_menu")),
    when(kRelaysPresent, menu("group_contact_menu")),
    when(kSVersionEnabled, menu("group_conc_menu")),
    menu("group_service_menu"),
    menu("group_user_info_menu"),
    method("meth_access_device"),
    method("meth_protect_device"),
};

constexpr Item kMatrixMenuOffline[] = {
    menu("group_setup1_menu"),
    menu("group_setup2_menu"),
    menu("group_input_menu"),
    menu("group_output_menu"),
    menu("group_alarm_menu"),
    menu("group_check_menu"),
    menu("group_conc_menu"),
    menu("group_service_menu"),
    menu("group_user_info_menu"),
};

constexpr Item kGroupSetup1Menu[] = {
    variable("manu_meas_value_main", kDisplay),
    variable("manu_meas_value_temperature", kDisplay),
    variable("manu_mode", kReadOnly),
    menu("menu_manu_mode"),
    variable("manu_unit_display"),
    variable("manu_format_display"),
    variable("manu_sensor_type"),
    variable("manu_damping_measure_value"),
    variable("manu_analog_value", kDisplay),
    variable("manu_pv_process_entry"),
    variable("manu_pv_offset"),
};

constexpr Item kMenuManuMode[] = {
    method("meth_manu_mode_FNU"),
    method("meth_manu_mode_NTU"),
    method("meth_manu_mode_ppm"),
    method("meth_manu_mode_mgl"),
    method("meth_manu_mode_gl"),
    method("meth_manu_mode_percent"),
    method("meth_manu_mode_spec"),
};

constexpr Item kGroupSetup2Menu[] = {
    variable("manu_wiper"),
    variable("manu_wipe_time"),
    variable("manu_wipe_pause"),
    variable("manu_used_data_set"),
    variable("manu_copy_data_set"),
    variable("manu_refl_adjust_mode"),
    variable("manu_temperature_process_entry", kDisplay),
    variable("manu_temperature_offset", kDisplay),
    variable("manu_gas_bubble"),
};

constexpr Item kGroupInputMenu[] = {
    variable("manu_input_control_switch"),
    variable("manu_input_switch_off_delay"),
    variable("manu_input_switch_on_delay"),
    variable("manu_input_off_limit"),
    variable("manu_input_switch_off_dir"),
    variable("manu_input_PID_control"),
    variable("manu_input_intusion_ampl"),
};

constexpr Item kGroupOutputMenu[] = {
    variable("manu_output_select_output", kDisplay),
    variable("manu_output2_select_unit", kDisplay),
    variable("manu_output_select_type", kDisplay),
    variable("manu_output_lin_current_range"),
    variable("manu_output_lin_low_meas"),
    variable("manu_output_lin_low_temp"),
    variable("manu_output_lin_low_c2_meas_val"),
    variable("manu_output_lin_high_meas"),
    variable("manu_output_lin_high_temp"),
    variable("manu_output_lin_high_c2_meas_val"),
    variable("manu_output_sim_value"),
    variable("manu_output_tab_option", kDisplay),
    variable("manu_output_tab_pair_count", kDisplay),
    variable("manu_output_tab_pair_select", kDisplay),
    variable("manu_output_tab_val_meas"),
    variable("manu_output_tab_val_temp"),
    variable("manu_output_tab_val_c2_meas_val"),
    variable("manu_output_tab_val_current"),
    variable("manu_output_tab_status", kDisplay),
};

constexpr Item kGroupContactMenu[] = {
    variable("manu_relay_select_relay", kDisplay),
    variable("manu_relay_function", kDisplay),
    variable("manu_relay_enabled", kDisplay),
    variable("manu_relay_pv_switch_on"),
    variable("manu_relay_temp_switch_on"),
    variable("manu_relay_pv_switch_off"),
    variable("manu_relay_temp_switch_off"),
    variable("manu_relay_switch_on_delay"),
    variable("manu_relay_switch_off_delay"),
    variable("manu_relay_pv_alarm_threshold"),
    variable("manu_relay_temp_alarm_threshold"),
    variable("manu_relay_min_max"),
    variable("manu_relay_PID_nominal_value"),
    variable("manu_relay_PID_Kp"),
    variable("manu_relay_PID_Tn"),
    variable("manu_relay_PID_Tv"),
    variable("manu_relay_PID_charac"),
    variable("manu_relay_PID_mode"),
    variable("manu_relay_PID_pulse_period"),
    variable("manu_relay_PID_pulse_freq"),
    variable("manu_relay_PID_switch_on_min"),
    variable("manu_relay_PID_basic_load"),
    variable("manu_relay_timer_clean_time"),
    variable("manu_relay_timer_pause_time"),
    variable("manu_relay_timer_pause_time_min"),
    variable("manu_relay_clean_start_pulse"),
    variable("manu_relay_clean_start_time"),
    variable("manu_relay_clean_time"),
    variable("manu_relay_clean_after_time"),
    variable("manu_relay_clean_cycles"),
    variable("manu_relay_clean_time_pause"),
    variable("manu_relay_clean_time_pause_min"),
    variable("manu_relay_clean_economy"),
};

constexpr Item kGroupConcMenu[] = {
    variable("manu_conc_tab_actual", kDisplay),
    variable("manu_conc_tab_edit", kDisplay),
    variable("manu_conc_tab_option", kDisplay),
    variable("manu_conc_tab_point_number", kDisplay),
    variable("manu_conc_tab_point_select", kDisplay),
    variable("manu_conc_tab_meas_val"),
    variable("manu_conc_tab_concentration"),
    variable("manu_conc_tab_status", kDisplay),
};

constexpr Item kGroupCheckMenu[] = {
    variable("manu_check_threshold_enabled"),
    variable("manu_check_error_delay"),
    variable("manu_check_threshold_low"),
    variable("manu_check_threshold_high"),
    variable("manu_check_monitoring_enabled"),
    variable("manu_check_low_alarm_time_max"),
    variable("manu_check_high_alarm_time_max"),
    variable("manu_check_limit_value"),
};

constexpr Item kGroupAlarmMenu[] = {
    variable("phys_actual_error_code", kDisplay),
    variable("manu_alarm_contact_type"),
    variable("manu_alarm_delay_unit", kDisplay),
    variable("manu_alarm_delay"),
    variable("manu_alarm_error_code_select", kDisplay),
    variable("manu_alarm_error_state", kDisplay),
    variable("manu_alarm_contact_enabled", kDisplay),
    variable("manu_alarm_current_enabled", kDisplay),
    variable("manu_alarm_cleaning_trigger", kDisplay),
};

constexpr Item kGroupServiceMenu[] = {
    variable("manu_hold_configuration"),
    variable("manu_hold_time"),
    variable("manu_s_version_enabled", kDisplay),
    variable("manu_cleaning_function_enabled", kDisplay),
    variable("manu_Serial_No", kDisplay),
    menu("menu_reset_device"),
};

constexpr Item kMenuResetDevice[] = {
    method("meth_general_reset"),
};

constexpr Item kGroupUserInfoMenu[] = {
    variable("phys_tag_desc", kDisplay),
    variable("phys_device_bus_address", kDisplay),
    variable("manu_SW_version", kDisplay),
    variable("manu_Serial_No", kDisplay),
};

constexpr Item kHotKey[] = {
    method("meth_access_device"),
    dynamicVariable(1, "DIGITAL_VALUE", 4150, 40, kDisplay | kReadOnly),
    dynamicVariable(2, "DIGITAL_VALUE", 4151, 40, kDisplay | kReadOnly),
    dynamicVariable(1, "ANALOG_VALUE", 4152, 40, kDisplay | kReadOnly),
    dynamicVariable(1, "PERCENT_RANGE", 4153, 40, kDisplay | kReadOnly),
    variable("write_protect", kDisplay | kReadOnly),
    variable("manu_alarm_enable_code"),
};

constexpr Item kUploadVariables[] = {
    variable("manu_alarm_enable_code"),
};

constexpr Item kUploadMenuDtm[] = {
    variable("tag"),
    variable("descriptor"),
    variable("message"),
    variable("date"),
};

constexpr Item kTarnConnectionMenu[] = {
    dtmData("TAG"),
    dtmData("ADDRESSNr", kReadOnly),
    variable("__TARN__DynAvailTime"),
    variable("__TARN__StaticAvailTime"),
    variable("__TARN__RefreshOnConnect"),
};

constexpr Item kMenuObserve[] = {
    variable("meas_analog_value"),
    variable("manu_meas_value_main"),
    variable("manu_meas_value_sv"),
};

constexpr Item kMenuDiagnosis[] = {
    method("__TARN__ResetCCFMethod"),
    variable("device_status"),
    variable("xmtr_specific_status_0"),
    variable("xmtr_specific_status_1"),
    variable("xmtr_specific_status_2"),
    variable("xmtr_specific_status_3"),
};

constexpr Item kMenuHeader[] = {
    variable("device_type"),
    variable("software_revision"),
    variable("tag"),
    variable("manu_meas_value_main"),
    variable("meas_analog_value"),
    variable("phys_actual_error_code"),
    variable("write_protect"),
};

constexpr Item kMenuPrintOnline[] = {
    menu("matrix_menu"),
    menu("device_data"),
};

constexpr Item kMenuPrintOffline[] = {
    menu("UPLOAD_MENU_DTM"),
};

constexpr Item kMenuReset[] = {
    variable("manu_reset_device"),
    method("meth_sensor_reset"),
    method("meth_general_reset"),
    method("master_reset_method"),
};

constexpr Item kMenuLock[] = {
    method("meth_access_device"),
    method("meth_protect_device"),
};

constexpr Item kMenuSimulation[] = {
    variable("manu_output_select_type", kDisplay),
    variable("manu_output_sim_value"),
};
// clang-format on

constexpr Menu kMenus[] = {
    {"root_menu",
     "Online"
     "|fr|Exploitation"
     "|de|Online"
     "|kt|onnrainn",
     kRootMenu},
    {"hart_output",
     "HART output"
     "|fr|Sortie HART"
     "|de|HART Ausgang"
     "|kt|.b.HART .e.syuturyoku",
     kHartOutput},
    {"offline_root_menu", "Offline", kOfflineRootMenu},
    {"device_data", "Device data|de|Geraetedaten", kDeviceData},
    {"menu_status_display",
     "Status"
     "|fr|Etat"
     "|de|Zustand"
     "|kt|sute-tasu",
     kMenuStatusDisplay},
    {"menu_pv_ranges", "Limits|de|Grenzwerte", kMenuPvRanges},
    {"matrix_menu", "Matrix group sel.|de|Matixgruppenwahl", kMatrixMenu},
    {"matrix_menu_offline", "Matrix group sel.|de|Matixgruppenwahl", kMatrixMenuOffline},
    {"group_setup1_menu", "Setup 1|de|Setup 1", kGroupSetup1Menu},
    {"menu_manu_mode", "Set oper.mode|de|Betriebsart einstellen", kMenuManuMode},
    {"group_setup2_menu", "Setup 2|de|Setup 2", kGroupSetup2Menu},
    {"group_input_menu", "Current input|de|Stromeingang", kGroupInputMenu},
    {"group_output_menu", "Analog output|de|Stromausgang", kGroupOutputMenu},
    {"group_contact_menu", "Contact|de|Kontakt", kGroupContactMenu},
    {"group_conc_menu", "Conc.table|de|Konz.Tabelle", kGroupConcMenu},
    {"group_check_menu", "Check", kGroupCheckMenu},
    {"group_alarm_menu", "Alarm", kGroupAlarmMenu},
    {"group_service_menu", "Service", kGroupServiceMenu},
    {"menu_reset_device", "Default values|de|Werkswerte", kMenuResetDevice},
    {"group_user_info_menu", "User information|de|Benutzerinformation", kGroupUserInfoMenu},
    {"hot_key",
     "Hot key"
     "|fr|Touche rapide"
     "|de|Blitztaste"
     "|kt|holtutoki-",
     kHotKey},
    {"upload_variables", "Write variables|de|Variablen", kUploadVariables},
    {"UPLOAD_MENU_DTM", "Offline", kUploadMenuDtm},
    {"__TARN__connection_menu", "Communication|de|Kommunikation", kTarnConnectionMenu},
    {"menu_Observe", "Observe", kMenuObserve},
    {"menu_Diagnosis", "Diagnosis", kMenuDiagnosis},
    {"menu_Header", "Header", kMenuHeader},
    {"menu_Print_Online", kNoLabel, kMenuPrintOnline},
    {"menu_Print_Offline", kNoLabel, kMenuPrintOffline},
    {"menu_Reset", "Reset", kMenuReset},
    {"menu_Lock", "|en|UN-/LOCKING|de|ENT/VERRIEGELUNG|fr|VER/DEVEROUIL.|it|BLOCCO/SBLOCCO",
     kMenuLock},
    {"menu_Simulation", "Simulation", kMenuSimulation},
};

constexpr auto kNames = model::namesOf(kMenus);
static_assert(model::unique(kNames), "a menu is described twice");
constexpr model::NameIndex kNameIndex{kNames};

// Every menu an item names is one of the table.
consteval model::NameText firstUnknownMenu() {
  for (const Menu& entry : kMenus)
    for (const Item& item : entry.items)
      if (item.kind == Kind::Menu &&
          std::find(kNames.begin(), kNames.end(), item.name) == kNames.end())
        return item.name;
  return {};
}
static_assert(model::Unregistered<firstUnknownMenu()>::none);

Ref<host::IItemRef> reference(const model::Context& context, const Item& item) {
  switch (item.kind) {
    case Kind::Variable:
      return model::makeRef(item.name, host::ItemKind::Variable);
    case Kind::Menu:
      return model::makeRef(item.name, host::ItemKind::Menu);
    case Kind::Method:
      return model::makeRef(item.name, host::ItemKind::Method);
    case Kind::DynamicVariable:
      return model::resolveElementMember(
          context.kernel, context.componentModel, "dynamic_variables", item.element, item.name,
          model::MemberUse::MenuItem, {model::source::kDevice, item.line, item.column});
    case Kind::DtmData:
      return model::resolveCollectionMember(context.kernel, "DTMData", item.name);
  }
  return nullptr;
}

}  // namespace

std::span<const std::string_view> names() {
  return kNames;
}

bool computeAttributes(const model::Context& context, std::string_view name,
                       const host::Ref<host::IMenu>& obj) {
  const Menu* entry = model::findByName(kMenus, kNameIndex, name);
  if (!entry) return false;
  if (entry->label) obj->SetLabel(*entry->label);
  // A fresh list per call: computing a menu again replaces its items instead of adding to them.
  obj->SetItems(host::create<host::IMenuItemList>());
  for (const Item& item : entry->items) {
    if (item.shownWhile && !model::holds(context, *item.shownWhile)) continue;
    Ref<host::IMenuItem> menuItem = host::create<host::IMenuItem>();
    menuItem->SetRef(reference(context, item));
    if (item.qualifiers & kDisplay) menuItem->SetQualifier(0, platform::kTrue);
    if (item.qualifiers & kReadOnly) menuItem->SetQualifier(1, platform::kTrue);
    obj->Items()->Add(menuItem, 0, 0);
  }
  return true;
}

}  // namespace menus
