#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/dd_data_model.h"
#include "refhost/session.h"

namespace variables::testing {

using host::Ref;

// A reference host around the driver, prepared (every item registered and computed once).
struct Prepared {
  refhost::Session session{platform::make<driver::DDDataModel>()};
  Prepared() { session.prepare(); }

  Ref<host::IVariable> variable(std::string_view name) {
    return session.object<host::IVariable>(name, host::ItemKind::Variable);
  }

  // The host calls of one ComputeVarAttrs on the registered variable.
  std::vector<std::string> record(std::string_view name) {
    session.recorder().clear();
    session.recorder().start();
    session.computeVariable(name);
    session.recorder().stop();
    return session.recorder().lines();
  }
};

// The recorded lines from the first one containing `from` on.
inline std::vector<std::string> from(const std::vector<std::string>& lines, std::string_view from) {
  for (auto it = lines.begin(); it != lines.end(); ++it)
    if (it->find(from) != std::string::npos) return {it, lines.end()};
  return {};
}

// The recorded lines that contain `part`.
inline std::vector<std::string> having(const std::vector<std::string>& lines,
                                       std::string_view part) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (line.find(part) != std::string::npos) out.push_back(line);
  return out;
}

// The values of a descriptor's enumeration entries in the order they were added.
inline std::vector<std::int32_t> enumValues(const Ref<host::IVarType>& type) {
  std::vector<std::int32_t> out;
  for (std::int32_t i = 0; i < type->EnumCount(); ++i) out.push_back(type->EnumAt(i)->Value());
  return out;
}

}  // namespace variables::testing
