// Which of a file's values a download writes, grouped per write transaction and ordered.

#include <algorithm>
#include <map>

#include "configuration/download.h"
#include "connection/errors.h"
#include "connection/value_input.h"

namespace configuration {
namespace {

using platform::Variant;

bool contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

void addOnce(std::vector<Dependency>& list, const std::vector<Dependency>& more) {
  for (const Dependency& d : more)
    if (std::find(list.begin(), list.end(), d) == list.end()) list.push_back(d);
}

// A setting of the file that the download may write.
struct Candidate {
  std::string name;
  Variant to;
  connection::Binding route;
  std::string toShown;
};

bool sameRoute(const connection::Binding& a, const connection::Binding& b) {
  return a.command.number == b.command.number && a.transaction == b.transaction &&
         a.index == b.index;
}

// Why the host would not write the value now, or nothing.
std::optional<std::string> refusal(refhost::Session& session, const std::string& name,
                                   const Variant& value) {
  try {
    connection::checkEditable(session, name);
    connection::checkedValue(session, name, value);
  } catch (const connection::InputError& e) {
    return e.what();
  }
  return std::nullopt;
}

}  // namespace

DownloadPlan planDownload(connection::ConnectedDevice& device, const Configuration& file,
                          const ShownValue& shown) {
  refhost::Session& session = device.host().session();
  const std::vector<std::string>& readable = device.planner().readable();
  DownloadPlan plan;
  std::vector<std::string> errors;
  std::vector<Candidate> candidates;
  std::vector<Dependency> required, preferred;

  {
    // What the device holds once every value of the file is written.
    ValuesScope target(session);
    target.set(file.values);
    for (const auto& [name, value] : file.values) {
      if (!session.findItem(name, host::ItemKind::Variable)) {
        plan.leftOut.emplace_back(name, "no variable of the description has this name");
        continue;
      }
      if (isWithheld(name)) {
        plan.leftOut.emplace_back(name, "never downloaded: it holds the device's access code");
        continue;
      }
      if (isReading(session, name)) {
        plan.leftOut.emplace_back(name, "a live reading, not a setting");
        continue;
      }
      std::optional<connection::Binding> route = device.writeRoute(name);
      if (!route) {
        plan.leftOut.emplace_back(name, "read-only: no write command carries it");
        continue;
      }
      if (!contains(readable, name)) {
        plan.leftOut.emplace_back(name, "write-only: the device cannot report it back");
        continue;
      }
      try {
        connection::checkEditable(session, name);
      } catch (const connection::InputError& e) {
        plan.leftOut.emplace_back(
            name, std::string("not writable in the file's configuration: ") + e.what());
        continue;
      }
      Variant to;
      try {
        to = connection::checkedValue(session, name, value);
      } catch (const connection::InputError& e) {
        errors.push_back(e.what());
        continue;
      }
      candidates.push_back({name, to, std::move(*route), shown(session, name, to)});
      addOnce(required, dependenciesOf(session, name));
      addOnce(preferred, refreshedAfter(session, name));
    }
  }
  if (!errors.empty()) {
    std::string text =
        "the file holds values that its variables cannot take in its own "
        "configuration; nothing was written:";
    for (const std::string& error : errors) text += "\n  " + error;
    throw connection::InputError(text);
  }

  // The description's order decides where the dependencies leave a choice.
  std::map<std::string, std::size_t> rank;
  for (const host::Ref<host::IItem>& item : session.items(host::ItemKind::Variable))
    rank.emplace(item->ItemRef()->Name(), rank.size());
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [&](const Candidate& a, const Candidate& b) { return rank[a.name] < rank[b.name]; });

  std::vector<PlannedWrite> steps;
  for (const Candidate& c : candidates) {
    plan.verify.emplace_back(c.name, c.to);
    const Variant from = session.value(c.name);
    if (sameValue(from, c.to)) {
      plan.same.push_back(c.name);
      continue;
    }
    addOnce(required, dependenciesOf(session, c.name));
    addOnce(preferred, refreshedAfter(session, c.name));
    auto step = std::find_if(steps.begin(), steps.end(),
                             [&](const PlannedWrite& w) { return sameRoute(w.route, c.route); });
    if (step == steps.end()) step = steps.insert(steps.end(), PlannedWrite{c.route, {}, {}});
    step->values.push_back({c.name, connection::variableTitle(session, c.name), from, c.to,
                            from.isEmpty() ? "(unknown)" : shown(session, c.name, from), c.toShown,
                            std::nullopt});
  }

  std::vector<std::vector<std::string>> variables;
  for (const PlannedWrite& step : steps) {
    variables.emplace_back();
    for (const PlannedValue& v : step.values) variables.back().push_back(v.variable);
    for (const std::string& sent : step.route.sends)
      if (!contains(variables.back(), sent))
        addOnce(required, {{variables.back().front(), sent, Because::Sends}});
  }
  const WriteOrder order = orderWrites(variables, required, preferred);

  // The check before each write, under the values the device holds by then.
  ValuesScope progress(session);
  for (const std::size_t index : order.order) {
    PlannedWrite& step = steps[index];
    step.after = order.after[index];
    for (PlannedValue& v : step.values) v.skip = refusal(session, v.variable, v.to);
    for (const PlannedValue& v : step.values)
      if (!v.skip) progress.set(v.variable, v.to);
    plan.writes.push_back(std::move(step));
  }
  return plan;
}

}  // namespace configuration
