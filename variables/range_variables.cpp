#include "variables/range_variables.h"

namespace variables::range {

void sensorUnits(const model::Context&, const VariableSpec& spec, const EnumEntries& entries) {
  entries.addCopied(250, spec.descriptionsFrom);
}

}  // namespace variables::range
