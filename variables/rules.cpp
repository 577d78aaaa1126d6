#include "variables/rules.h"

#include <string>

namespace variables::rules {

using model::eq;
using model::leading;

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

Handling tableHandling(const model::Context& context) {
  return writableWhen(context,
                      leading(eq("manu_s_version_enabled", 1) && eq("manu_output_select_type", 2),
                              eq("manu_output_tab_option", 1)));
}

std::string_view tablePostEdit(const model::Context& context, std::string_view base,
                               std::string_view measurement) {
  const model::Condition measured =
      leading(eq("manu_output_select_output", 1), eq("manu_output2_select_unit", 1));
  return model::decide(measured(context.kernel)) ? measurement : base;
}

model::Condition relayPresent() {
  return model::ne("manu_relay_number", 0);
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

Handling concTableHandling(const model::Context& context) {
  return writableWhen(context, leading(sVersion(), eq("manu_conc_tab_option", 1) &&
                                                       model::le("manu_conc_tab_point_select",
                                                                 "manu_conc_tab_point_number")));
}

void pointEntries(const EnumEntries& entries, const platform::Variant& count) {
  for (std::int16_t n = 1; n <= 10; ++n) {
    if (!model::decide(model::equal(count, platform::Variant::i2(n)))) continue;
    for (std::int16_t point = 1; point <= n; ++point) entries.add(point, std::to_string(point));
    entries.add(n + 1, kReady);
    return;
  }
}

Handling writableWhen(const model::Context& context, const model::Condition& condition) {
  return model::decide(condition(context.kernel)) ? Handling::ReadWrite : Handling::Read;
}

}  // namespace variables::rules
