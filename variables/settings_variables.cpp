/*
 * Fills the enumeration entries and handling of relay and concentration-table settings from
 * current device values. Each callback takes a context, a spec it does not use and, for entry
 * lists, the EnumEntries to add to; conditions come from rules and are evaluated through holds.
 */
#include "variables/settings_variables.h"

#include "model/condition.h"
#include "model/item_ref.h"
#include "variables/catalogue.h"

namespace variables::settings {

using model::eq;
using model::holds;

// Relay count 2 adds Rel 2 and count 4 adds Rel 2 to Rel 4; any other count, such as 1 or 3,
// leaves only Rel 1.
void relaySelectEntries(const model::Context& context, const VariableSpec&,
                        const EnumEntries& entries) {
  entries.add(0, "Rel 1|de|Rel 1");
  if (holds(context, eq("manu_relay_number", 2))) entries.add(1, "Rel 2|de|Rel 2");
  if (holds(context, eq("manu_relay_number", 4))) {
    entries.add(1, "Rel 2|de|Rel 2");
    entries.add(2, "Rel 3|de|Rel 3");
    entries.add(3, "Rel 4|de|Rel 4");
  }
}

void relayFunctionEntries(const model::Context& context, const VariableSpec&,
                          const EnumEntries& entries) {
  entries.add(1, "LC PV|de|GW PV");
  entries.add(2, "LC deg.C|de|GW Grd.C");
  entries.add(3, "PID|de|PID");
  entries.add(4, "Timer");
  const model::Condition cleaning =
      model::leading(rules::relayPresent(),
                     eq("manu_relay_select_relay", 2) && eq("manu_cleaning_function_enabled", 1));
  // Clean (5) is offered only with a relay present, relay 2 selected and cleaning enabled.
  if (holds(context, cleaning)) entries.add(5, "Clean|de|Rein.");
}

void relayEnabledEntries(const model::Context& context, const VariableSpec&,
                         const EnumEntries& entries) {
  // Only with relay function 3 are Basic (2) and Basic + PID (3) offered after Off and On.
  const bool pid = holds(context, eq("manu_relay_function", 3));
  entries.add(0, kOff);
  entries.add(1, kOn);
  if (pid) {
    entries.add(2, "Basic");
    entries.add(3, "Basic + PID");
  }
}

Handling pointNumberHandling(const model::Context& context, const VariableSpec&) {
  return rules::writableWhen(context,
                             model::leading(rules::sVersion(), eq("manu_conc_tab_option", 1)));
}

void pointSelectEntries(const model::Context& context, const VariableSpec&,
                        const EnumEntries& entries) {
  // Without the S version only Ready, at value 1, is offered; otherwise pointEntries builds 1 to N
  // plus Ready from the stored point number.
  if (holds(context, model::ne("manu_s_version_enabled", 1)))
    entries.add(1, rules::kReady);
  else
    rules::pointEntries(entries, model::valueOf(context, "manu_conc_tab_point_number"));
}

}  // namespace variables::settings
