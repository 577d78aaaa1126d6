#include "variables/range_variables.h"

namespace variables::range {

void sensorUnits(const model::Context&, const VariableSpec&, const EnumEntries& entries) {
  entries.addCopied(250, "units_code");
}

}  // namespace variables::range
