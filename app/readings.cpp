#include "app/readings.h"

namespace ddhost {
namespace {

constexpr std::int32_t kClassDiagnostic = 10;

}  // namespace

std::vector<std::string> Monitored::all() const {
  std::vector<std::string> out = shown;
  out.insert(out.end(), statuses.begin(), statuses.end());
  return out;
}

Monitored monitoredVariables(refhost::Session& session, connection::ConnectedDevice& device) {
  Monitored out;
  for (const std::string& name : connection::dynamicVariables(device.host(), device.planner())) {
    if (name == "response_code") continue;
    const host::Ref<host::IVariable> variable = session.computeVariable(name);
    (variable->ClassFlags()->Flag(kClassDiagnostic) != 0 ? out.statuses : out.shown)
        .push_back(name);
  }
  return out;
}

}  // namespace ddhost
