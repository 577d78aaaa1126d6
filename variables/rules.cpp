#include "variables/rules.h"

#include "model/item_ref.h"

namespace variables::rules {

using model::eq;
using model::le;
using model::leading;
using model::ne;

std::string numberFormat(const Ref<host::IKernel>& kernel) {
  if (model::decide(eq("manu_mode", 6)(kernel))) return formatDisplayFormat(kernel);
  return ".2f";
}

std::string formatDisplayFormat(const Ref<host::IKernel>& kernel) {
  return model::select<std::string>(model::readValue(kernel, "manu_format_display"),
                                    {{0, ".3f"}, {1, ".2f"}, {2, ".1f"}, {3, ".0f"}}, ".3f");
}

model::Condition output1Valid(std::int16_t type) {
  return leading(eq("manu_output_select_type", type),
                 model::ifElse(eq("manu_contact_number", 1), eq("manu_output_select_output", 0),
                               model::always(true)));
}

model::Condition output2Valid(std::int16_t type, std::int16_t unit) {
  return leading(
      eq("manu_output_select_type", type),
      leading(eq("manu_contact_number", 1),
              leading(eq("manu_output_select_output", 1), eq("manu_output2_select_unit", unit))));
}

model::Condition tableWritable() {
  return leading(eq("manu_s_version_enabled", 1) && eq("manu_output_select_type", 2),
                 eq("manu_output_tab_option", 1));
}

std::string tablePostEditMethod(const Ref<host::IKernel>& kernel, std::string_view base) {
  std::string method(base);
  if (model::decide(
          leading(eq("manu_output_select_output", 1), eq("manu_output2_select_unit", 1))(kernel)))
    method += "_c2_meas_val";
  return method;
}

model::Condition relayPresent() {
  return ne("manu_relay_number", 0);
}

model::Condition relayFunction(std::int16_t k) {
  return leading(relayPresent(), eq("manu_relay_function", k));
}

model::Condition limitContact() {
  return leading(relayPresent(), eq("manu_relay_function", 1) || eq("manu_relay_function", 2));
}

model::Condition cleaningRelay() {
  return leading(relayPresent(), eq("manu_relay_function", 5) && eq("manu_relay_select_relay", 2));
}

model::Condition sVersion() {
  return eq("manu_s_version_enabled", 1);
}

model::Condition concTableWritable() {
  return leading(sVersion(), eq("manu_conc_tab_option", 1) &&
                                 le("manu_conc_tab_point_select", "manu_conc_tab_point_number"));
}

}  // namespace variables::rules
