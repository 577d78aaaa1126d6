#include "methods/catalogue.h"

#include <array>
#include <cstdint>
#include <optional>

#include "methods/bodies.h"
#include "methods/body_support.h"

namespace methods {
namespace {

// Class flag of the value-transfer methods and of the configuration-changed reset.
constexpr std::int32_t kValueTransferClass = 1;
constexpr std::int32_t kResetConfigurationFlagClass = 9;

struct Method {
  std::string_view name;
  std::optional<std::string_view> label;
  std::optional<std::string_view> help;
  std::optional<std::int32_t> classFlag;  // set after the class reset; none: flags untouched
  Body body;
};

constexpr Method labelled(std::string_view name, std::string_view label, Body body) {
  return {name, label, std::nullopt, std::nullopt, body};
}
constexpr Method labelled(std::string_view name, std::string_view label, std::string_view help,
                          Body body) {
  return {name, label, help, std::nullopt, body};
}
constexpr Method classed(std::string_view name, std::int32_t classFlag, Body body) {
  return {name, std::nullopt, std::nullopt, classFlag, body};
}
constexpr Method classed(std::string_view name, std::string_view label, std::string_view help,
                         std::int32_t classFlag, Body body) {
  return {name, label, help, classFlag, body};
}

using namespace bodies;

// The methods in registration order; texts are written as their language parts.
constexpr Method kMethods[] = {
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
             loop_test),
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
             leave_fixed_current_mode),
    labelled("return_to_normal",
             "Aborting return to normal"
             "|fr|Abandon retour norm"
             "|de|Abbruch Rückk. zu normal"
             "|kt|no-marumo-doni modosimasu",
             return_to_normal),
    labelled("meth_access_device", "Write protect code|de|Verriegelungscode", meth_access_device),
    labelled("meth_protect_device", "Write protect device|de|Geraet verriegeln",
             meth_protect_device),
    labelled("meth_manu_mode_FNU", "FNU", meth_manu_mode_FNU),
    labelled("meth_manu_mode_NTU", "NTU", meth_manu_mode_NTU),
    labelled("meth_manu_mode_ppm", "ppm", meth_manu_mode_ppm),
    labelled("meth_manu_mode_mgl", "mg/l", meth_manu_mode_mgl),
    labelled("meth_manu_mode_gl", "g/l", meth_manu_mode_gl),
    labelled("meth_manu_mode_percent",
             "%"
             "|kt|%",
             meth_manu_mode_percent),
    labelled("meth_manu_mode_spec", "spec.|de|spez.", meth_manu_mode_spec),
    labelled("meth_sensor_reset", "Sensor reset", meth_sensor_reset),
    labelled("meth_general_reset", "General reset", meth_general_reset),
    labelled("meth_abort_reset", "Access", meth_abort_reset),
    labelled("reset_changed_flag", "Reset changed flag", reset_changed_flag),
    labelled("master_reset_method", "Master reset", master_reset_method),
    classed("send_manu_unit_display", kValueTransferClass, send_manu_unit_display),
    classed("send_manu_format_display", kValueTransferClass, send_manu_format_display),
    classed("send_manu_temperature_process_entry", kValueTransferClass,
            send_manu_temperature_process_entry),
    classed("send_manu_temperature_offset", kValueTransferClass, send_manu_temperature_offset),
    classed("send_manu_output_select_output", kValueTransferClass, send_manu_output_select_output),
    classed("send_manu_output2_select_unit", kValueTransferClass, send_manu_output2_select_unit),
    classed("send_manu_output_select_type", kValueTransferClass, send_manu_output_select_type),
    classed("send_manu_output_tab_option", kValueTransferClass, send_manu_output_tab_option),
    classed("send_manu_output_tab_pair_count", kValueTransferClass,
            send_manu_output_tab_pair_count),
    classed("send_manu_output_tab_pair_select", kValueTransferClass,
            send_manu_output_tab_pair_select),
    classed("send_manu_output_tab_option_c2_meas_val", kValueTransferClass,
            send_manu_output_tab_option_c2_meas_val),
    classed("send_manu_output_tab_pair_count_c2_meas_val", kValueTransferClass,
            send_manu_output_tab_pair_count_c2_meas_val),
    classed("send_manu_output_tab_pair_select_c2_meas_val", kValueTransferClass,
            send_manu_output_tab_pair_select_c2_meas_val),
    classed("send_manu_relay_select_relay", kValueTransferClass, send_manu_relay_select_relay),
    classed("send_manu_relay_function", kValueTransferClass, send_manu_relay_function),
    classed("send_manu_relay_PID_mode", kValueTransferClass, send_manu_relay_PID_mode),
    classed("send_manu_conc_tab_edit", kValueTransferClass, send_manu_conc_tab_edit),
    classed("send_manu_conc_tab_option", kValueTransferClass, send_manu_conc_tab_option),
    classed("send_manu_conc_tab_point_number", kValueTransferClass,
            send_manu_conc_tab_point_number),
    classed("send_manu_conc_tab_point_select", kValueTransferClass,
            send_manu_conc_tab_point_select),
    classed("send_manu_input_control_switch", kValueTransferClass, send_manu_input_control_switch),
    classed("send_manu_check_threshold_enabled", kValueTransferClass,
            send_manu_check_threshold_enabled),
    classed("send_manu_check_monitoring_enabled", kValueTransferClass,
            send_manu_check_monitoring_enabled),
    classed("send_manu_alarm_delay_unit", kValueTransferClass, send_manu_alarm_delay_unit),
    classed("send_manu_alarm_error_code_select", kValueTransferClass,
            send_manu_alarm_error_code_select),
    // Host-reserved: its texts have an empty default and begin with the English part.
    classed("__TARN__ResetCCFMethod",
            "|en|Clear Configuration Changed Flag"
            "|de|Löschen des Konfigurationsmerkers",
            "|en|Clear the Configuration Changed Flag of the device. It has to be cleared "
            "manually."
            "|de|Zurücksetzen des Konfigurationsmerkers (Configuration Changed Flag). Es muss "
            "vom Anwender manuell zurückgesetzt werden.",
            kResetConfigurationFlagClass, TARN_ResetCCFMethod),
};

constexpr auto kNames = [] {
  std::array<std::string_view, std::size(kMethods)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kMethods[i].name;
  return names;
}();

// The class reset shared by every method that carries a class: flags 0 to 10 off, in order.
void resetClass(const host::Ref<host::IMethod>& obj) {
  for (std::int32_t flag = 0; flag <= 10; ++flag)
    obj->ClassFlags()->SetFlag(flag, platform::kFalse);
}

}  // namespace

std::span<const std::string_view> names() {
  return kNames;
}

bool computeAttributes(const model::Context&, std::string_view name,
                       const host::Ref<host::IMethod>& obj) {
  const Method* method = model::findByName<Method>(kMethods, name);
  if (!method) return false;
  if (method->label) obj->SetLabel(std::string(*method->label));
  if (method->help) obj->SetHelp(std::string(*method->help));
  if (method->classFlag) {
    resetClass(obj);
    obj->ClassFlags()->SetFlag(*method->classFlag, platform::kTrue);
  }
  return true;
}

// No method of this device has a validity condition: the host object keeps the validity it has.
bool computeValidity(const model::Context&, std::string_view name,
                     const host::Ref<host::IMethod>&) {
  return model::findByName<Method>(kMethods, name) != nullptr;
}

void executeBody(const model::Context& context, const std::string& name,
                 const host::Ref<host::IMethod>& obj, platform::VariantBool& inAbort) {
  const Method* method = model::findByName<Method>(kMethods, name);
  if (!method) return;
  try {
    method->body(Run{context, name, obj, inAbort});
  } catch (const BodyReturns&) {
    // The body's abort test has run the abort methods; the body ends there.
  }
}

}  // namespace methods
