#include "variables/measurement_variables.h"

#include "model/condition.h"
#include "model/item_ref.h"
#include "variables/catalogue.h"

namespace variables::measurement {

using model::eq;
using model::holds;

Handling specialModeHandling(const model::Context& context, const VariableSpec&) {
  return rules::writableWhen(context, eq("manu_mode", 6));
}

Handling sensorTypeHandling(const model::Context& context, const VariableSpec&) {
  return rules::writableWhen(context, eq("manu_s_version_enabled", 0));
}

void output2UnitEntries(const model::Context& context, const VariableSpec&,
                        const EnumEntries& entries) {
  entries.add(0, kDegC);
  std::string_view measured;  // stays empty for a unit without a name: no entry 1
  if (holds(context, eq("manu_mode", 6)))
    measured = model::select<std::string_view>(
        model::valueOf(context, "manu_unit_display"),
        {{57, kPercent}, {200, "kg/l"}, {201, "t/m3"}, {251, kNone}}, {});
  else
    measured = model::select<std::string_view>(
        model::valueOf(context, "manu_mode"),
        {{0, "FNU"}, {1, "NTU"}, {2, "ppm"}, {3, "mg/l"}, {4, "g/l"}, {5, kPercent}}, {});
  if (!measured.empty()) entries.add(1, measured);
  entries.add(2, "P-Regler");
}

void outputTypeEntries(const model::Context& context, const VariableSpec&,
                       const EnumEntries& entries) {
  const bool basic = holds(context, eq("manu_s_version_enabled", 0));
  entries.add(0, "Linear");
  entries.add(1, "Simul.");
  if (!basic) entries.add(2, "Table|de|Tabelle");
}

Range simValueRange(const model::Context& context, const VariableSpec&) {
  return {.low = holds(context, eq("manu_output_select_output", 0)) ? 4 : 0, .high = 22};
}

void tabPairSelectEntries(const model::Context& context, const VariableSpec&,
                          const EnumEntries& entries) {
  if (holds(context, model::ne("manu_output_select_type", 2)))
    entries.add(1, rules::kReady);
  else
    rules::pointEntries(entries, model::valueOf(context, "manu_output_tab_pair_count"));
}

}  // namespace variables::measurement
