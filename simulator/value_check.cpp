#include "simulator/value_check.h"

#include <cmath>

namespace simulator {

Verdict check(const host::Ref<host::IVarType>& type, const platform::Variant& value) {
  if (!type) return Verdict::Ok;
  const double v = value.isNumeric() ? value.toDouble() : 0;
  switch (type->Kind()) {
    case 4: {  // ENUMERATED
      const std::int32_t count = type->EnumCount();
      for (std::int32_t i = 0; i < count; ++i)
        if (type->EnumAt(i)->Value() == v) return Verdict::Ok;
      return count == 0 ? Verdict::Ok : Verdict::Invalid;
    }
    case 6: {  // INDEX
      const host::Ref<host::IIndexValueList> valid = type->ValidIndices();
      if (!valid) return Verdict::Ok;
      for (std::int32_t i = 0; i < valid->Count(); ++i)
        if (valid->Item(i) == v) return Verdict::Ok;
      return Verdict::Invalid;
    }
    case 0:    // FLOAT
    case 3: {  // UNSIGNED_INTEGER
      if (std::isnan(v)) return Verdict::Invalid;
      const platform::Variant low = type->MinValue(0);
      const platform::Variant high = type->MaxValue(0);
      if (low.isNumeric() && v < low.toDouble()) return Verdict::TooLow;
      if (high.isNumeric() && v > high.toDouble()) return Verdict::TooHigh;
      return Verdict::Ok;
    }
    default:
      return Verdict::Ok;
  }
}

}  // namespace simulator
