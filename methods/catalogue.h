#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "commands/array_commands.h"
#include "methods/bodies.h"
#include "model/catalogue.h"
#include "model/context.h"
#include "model/name.h"
#include "relations/arrays.h"
#include "variables/catalogue.h"

namespace methods {

// Class flag of the value-transfer methods and of the configuration-changed reset.
inline constexpr std::int32_t kValueTransferClass = 1;
inline constexpr std::int32_t kResetConfigurationFlagClass = 9;

// What a body shared by several methods needs to know of its method; the method's row carries it.
struct BodyArguments {
  // Value-transfer methods: the transaction of command 145 that writes the edited variable, the
  // index variable that selects it, and its element (its parameter number).
  std::int32_t transaction = 0;
  model::VariableName indexVariable = {};
  std::int32_t element = 0;
  // Manual-mode methods: the operating mode written (its value in manu_mode's enumeration).
  std::int32_t mode = 0;
};

struct Method {
  std::string_view name;
  std::optional<std::string_view> label;
  std::optional<std::string_view> help;
  std::optional<std::int32_t> classFlag;  // set after the class reset; none: flags untouched
  BodyHook body;
  BodyArguments arguments = {};
};

constexpr Method labelled(std::string_view name, std::string_view label, BodyHook body) {
  return {name, label, std::nullopt, std::nullopt, body};
}
constexpr Method labelled(std::string_view name, std::string_view label, std::string_view help,
                          BodyHook body) {
  return {name, label, help, std::nullopt, body};
}
constexpr Method classed(std::string_view name, std::int32_t classFlag, BodyHook body) {
  return {name, std::nullopt, std::nullopt, classFlag, body};
}
constexpr Method classed(std::string_view name, std::string_view label, std::string_view help,
                         std::int32_t classFlag, BodyHook body) {
  return {name, label, help, classFlag, body};
}
// A manual-mode method: its label, and the operating mode it writes.
constexpr Method manualMode(std::string_view name, std::string_view label, std::int32_t mode) {
  return {name, label, std::nullopt, std::nullopt, bodies::switchManualMode, {.mode = mode}};
}
// A value-transfer method: it sends the edited variable, an element of `array`, through the
// transaction of command 145 that carries the array.
consteval Method transfer(std::string_view name, model::ArrayName array,
                          model::VariableName edited) {
  const commands::ArrayTransaction& carrier = commands::transactionOf(array);
  return {name,
          std::nullopt,
          std::nullopt,
          kValueTransferClass,
          bodies::sendEditedValue,
          {.transaction = carrier.number,
           .indexVariable = carrier.indexVariable,
           .element = relations::parameterOf(array, edited)}};
}

// The methods in registration order; texts are written as their language parts.
inline constexpr Method kMethods[] = {
    labelled("loop_test",
             "Loop test"
             "|fr|Test boucle"
             "|de|Meßkreistest"
             "|kt|ru-putesuto",
             "Loop test- Allows the User to manually manipulate the Analog Output to a selected "
             "constant output value."
             "|fr|Test de boucle- Permet à l'utilisateur de donner manuellement à la sortie "
             "analogique une valeur constante."
             "|de|Meßkreistest- ermöglicht es, den Analogausgang auf einen gewünschten festen "
             "Wert einzustellen."
             "|kt|ru-putesuto - anarogusyuturyokuwo yu-za-gasenntakusita ataide "
             "koteisyuturyokusimasu",
             bodies::loop_test),
    labelled("leave_fixed_current_mode",
             "Leaving fixed crnt mode"
             "|fr|Stie mde courant cst"
             "|de|Ende Fest-Stromausgang"
             "|kt|kotei dennryuumo-dowo owarimasu",
             "Leaving Fixed Current Mode- Takes the Analog Output out of a mode where the output "
             "was a constant value, and returns the output to a mode where the output the tracks "
             "the input."
             "|fr|Sortie du mode courant constant- Fait sortir la sortie analogique sélectionnée "
             "du mode courant constant pour la ramener dans un mode où elle suit les variations "
             "du signal d'entrée."
             "|de|Fest-Stromausgang beenden- Der analoge Ausgang war auf einen bestimmten "
             "Ausgangswert fest eingestellt. Es erfolgt die Rückkehr zu der Betriebsart, bei der "
             "der Ausgang wieder dem Eingangswert folgt.",
             bodies::leave_fixed_current_mode),
    labelled("return_to_normal",
             "Aborting return to normal"
             "|fr|Abandon retour norm"
             "|de|Abbruch Rückk. zu normal"
             "|kt|no-marumo-doni modosimasu",
             bodies::return_to_normal),
    labelled("meth_access_device", "Write protect code|de|Verriegelungscode",
             bodies::meth_access_device),
    labelled("meth_protect_device", "Write protect device|de|Geraet verriegeln",
             bodies::meth_protect_device),
    manualMode("meth_manu_mode_FNU", "FNU", 0),
    manualMode("meth_manu_mode_NTU", "NTU", 1),
    manualMode("meth_manu_mode_ppm", "ppm", 2),
    manualMode("meth_manu_mode_mgl", "mg/l", 3),
    manualMode("meth_manu_mode_gl", "g/l", 4),
    manualMode("meth_manu_mode_percent",
               "%"
               "|kt|%",
               5),
    manualMode("meth_manu_mode_spec", "spec.|de|spez.", 6),
    labelled("meth_sensor_reset", "Sensor reset", bodies::meth_sensor_reset),
    labelled("meth_general_reset", "General reset", bodies::meth_general_reset),
    labelled("meth_abort_reset", "Access", bodies::meth_abort_reset),
    labelled("reset_changed_flag", "Reset changed flag", bodies::reset_changed_flag),
    labelled("master_reset_method", "Master reset", bodies::master_reset_method),
    transfer("send_manu_unit_display", "variable_array_main", "manu_unit_display"),
    transfer("send_manu_format_display", "variable_array_main", "manu_format_display"),
    transfer("send_manu_temperature_process_entry", "variable_array_main",
             "manu_temperature_process_entry"),
    transfer("send_manu_temperature_offset", "variable_array_main", "manu_temperature_offset"),
    transfer("send_manu_output_select_output", "variable_array_main", "manu_output_select_output"),
    transfer("send_manu_output2_select_unit", "variable_array_main", "manu_output2_select_unit"),
    transfer("send_manu_output_select_type", "variable_array_main", "manu_output_select_type"),
    transfer("send_manu_output_tab_option", "variable_array_2_tab", "manu_output_tab_option"),
    transfer("send_manu_output_tab_pair_count", "variable_array_2_tab",
             "manu_output_tab_pair_count"),
    transfer("send_manu_output_tab_pair_select", "variable_array_2_tab",
             "manu_output_tab_pair_select"),
    transfer("send_manu_output_tab_option_c2_meas_val", "variable_array_2_tab_c2_meas_val",
             "manu_output_tab_option"),
    transfer("send_manu_output_tab_pair_count_c2_meas_val", "variable_array_2_tab_c2_meas_val",
             "manu_output_tab_pair_count"),
    transfer("send_manu_output_tab_pair_select_c2_meas_val", "variable_array_2_tab_c2_meas_val",
             "manu_output_tab_pair_select"),
    transfer("send_manu_relay_select_relay", "variable_array_main", "manu_relay_select_relay"),
    transfer("send_manu_relay_function", "variable_array_main", "manu_relay_function"),
    transfer("send_manu_relay_PID_mode", "variable_array_4_PID", "manu_relay_PID_mode"),
    transfer("send_manu_conc_tab_edit", "variable_array_main", "manu_conc_tab_edit"),
    transfer("send_manu_conc_tab_option", "variable_array_main", "manu_conc_tab_option"),
    transfer("send_manu_conc_tab_point_number", "variable_array_main",
             "manu_conc_tab_point_number"),
    transfer("send_manu_conc_tab_point_select", "variable_array_main",
             "manu_conc_tab_point_select"),
    transfer("send_manu_input_control_switch", "variable_array_main", "manu_input_control_switch"),
    transfer("send_manu_check_threshold_enabled", "variable_array_main",
             "manu_check_threshold_enabled"),
    transfer("send_manu_check_monitoring_enabled", "variable_array_main",
             "manu_check_monitoring_enabled"),
    transfer("send_manu_alarm_delay_unit", "variable_array_main", "manu_alarm_delay_unit"),
    transfer("send_manu_alarm_error_code_select", "variable_array_main",
             "manu_alarm_error_code_select"),
    // Host-reserved: its texts have an empty default and begin with the English part.
    classed("__TARN__ResetCCFMethod",
            "|en|Clear Configuration Changed Flag"
            "|de|Löschen des Konfigurationsmerkers",
            "|en|Clear the Configuration Changed Flag of the device. It has to be cleared "
            "manually."
            "|de|Zurücksetzen des Konfigurationsmerkers (Configuration Changed Flag). Es muss "
            "vom Anwender manuell zurückgesetzt werden.",
            kResetConfigurationFlagClass, bodies::TARN_ResetCCFMethod),
};

inline constexpr auto kNames = model::namesOf(kMethods);
static_assert(model::unique(kNames), "a method is described twice");
inline constexpr model::NameIndex kNameIndex{kNames};

// The 43 method names in registration order.
inline std::span<const std::string_view> names() {
  return kNames;
}

// Fills the method `name` into obj; false (obj untouched) when no method has that name.
bool computeAttributes(const model::Context& context, std::string_view name,
                       const host::Ref<host::IMethod>& obj);

// Runs the validity procedure of `name`; false when no method has that name.
bool computeValidity(const model::Context& context, std::string_view name,
                     const host::Ref<host::IMethod>& obj);

// Runs the body of method `name`; does nothing for a name that is no method. Bodies call it
// again, with inAbort true, for the methods of an aborted run's abort-method list.
void executeBody(const model::Context& context, std::string_view name,
                 const host::Ref<host::IMethod>& obj, platform::VariantBool& inAbort);

}  // namespace methods

template <>
struct model::Registered<host::ItemKind::Method> {
  static constexpr std::span<const std::string_view> names = methods::kNames;
};
