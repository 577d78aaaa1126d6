#pragma once

#include <string>

#include "hart/data.h"
#include "hart/result.h"
#include "platform/variant.h"

namespace hostcomm {

// A variable's computed type as the codec needs it.
struct VariableType {
  hart::FieldType field;
  std::int32_t hostKind = -1;
};

// What the codec needs of a host: each variable's computed type and its current value, and a
// place to store decoded values.
class HostVariables {
 public:
  virtual ~HostVariables() = default;
  // The type as the driver computes it now; an error for a variable the host does not hold or
  // a type the wire cannot carry.
  virtual hart::Result<VariableType> type(const std::string& name) = 0;
  virtual platform::Variant value(const std::string& name) = 0;
  virtual void store(const std::string& name, const platform::Variant& value) = 0;
};

}  // namespace hostcomm
