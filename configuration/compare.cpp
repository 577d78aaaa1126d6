#include "configuration/compare.h"

#include <algorithm>
#include <set>

#include "connection/read_plan.h"
#include "connection/transactions.h"
#include "connection/value_input.h"

namespace configuration {
namespace {

Side sideOf(const Configuration& configuration, const std::string& name) {
  Side side;
  if (const platform::Variant* value = configuration.find(name)) {
    side.held = true;
    side.value = *value;
  } else if (const std::string* why = configuration.unknownWhy(name)) {
    side.shown = "(unknown: " + *why + ")";
  } else {
    side.shown = "(not held)";
  }
  return side;
}

// Each held value of one side as a person sees it under that side's values.
void show(refhost::Session& session, const Configuration& configuration,
          std::vector<Difference>& differences, Side Difference::*side, const ShownValue& shown) {
  ValuesScope scope(session);
  scope.set(configuration.values);
  scope.set(configuration.readings);
  for (Difference& difference : differences) {
    Side& one = difference.*side;
    if (one.held) one.shown = shown(session, difference.variable, one.value);
  }
}

}  // namespace

std::vector<std::string> settingVariables(hostcomm::SessionHost& host) {
  const connection::ReadPlanner planner(host);
  const std::vector<connection::Binding> writes =
      connection::enumerateBindings(host, connection::kOperationWrite);
  std::vector<std::string> out;
  for (const std::string& name : planner.readable())
    if (!isWithheld(name) && connection::carrying(writes, name) && !isReading(host.session(), name))
      out.push_back(name);
  return out;
}

std::vector<Difference> compare(hostcomm::SessionHost& host, const Configuration& a,
                                const Configuration& b, bool everything, const ShownValue& shown) {
  refhost::Session& session = host.session();
  std::set<std::string> named;
  for (const Configuration* side : {&a, &b}) {
    for (const Value& value : side->values) named.insert(value.first);
    for (const Value& value : side->readings) named.insert(value.first);
    for (const Reason& reason : side->unknown) named.insert(reason.first);
  }
  std::set<std::string> settings;
  if (!everything)
    for (const std::string& name : settingVariables(host)) settings.insert(name);

  std::vector<Difference> differences;
  for (const host::Ref<host::IItem>& item : session.items(host::ItemKind::Variable)) {
    const std::string name = item->ItemRef()->Name();
    if (!named.contains(name) || (!everything && !settings.contains(name))) continue;
    Side left = sideOf(a, name);
    Side right = sideOf(b, name);
    if (!left.held && !right.held) continue;
    if (left.held && right.held && sameValue(left.value, right.value)) continue;
    differences.push_back(
        {name, connection::variableTitle(session, name), std::move(left), std::move(right)});
  }
  show(session, a, differences, &Difference::a, shown);
  show(session, b, differences, &Difference::b, shown);
  return differences;
}

}  // namespace configuration
