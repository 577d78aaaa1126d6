#include "app/device_changes.h"

#include <algorithm>

#include "app/configurations.h"
#include "configuration/configuration.h"
#include "connection/value_input.h"
#include "hart/status.h"
#include "refhost/recorder.h"

namespace ddhost {
namespace {

// A variable a person meets in the menus: one with a label. Unit codes and element numbers
// carry an empty one.
bool labelled(refhost::Session& session, const std::string& name) {
  return connection::variableTitle(session, name) != name;
}

}  // namespace

bool refusedAsLocked(const connection::Sent& sent) {
  return sent.responseCode() == hart::response::kAccessRestricted;
}

WriteEffects writeEffects(refhost::Session& session, const connection::WriteReport& report) {
  refhost::CallRecorder::Pause pause;
  WriteEffects effects;
  std::vector<std::string> reread = report.refreshed.stored;
  for (const auto& [name, why] : report.refreshed.unknown) reread.push_back(name);
  const configuration::ShownValue shown = shownWithUnit();
  std::vector<Change> changed;
  for (const std::string& name : reread) {
    const auto before = std::find_if(report.before.begin(), report.before.end(),
                                     [&](const auto& entry) { return entry.first == name; });
    const platform::Variant now = session.value(name);
    const bool same =
        before != report.before.end() && (configuration::sameValue(before->second, now) ||
                                          (before->second.isEmpty() && now.isEmpty()));
    if (same || !labelled(session, name)) {
      effects.others.push_back(name);
      continue;
    }
    changed.push_back(
        {name, connection::variableTitle(session, name), "", shown(session, name, now)});
  }
  // Each earlier value as it looked then: its unit and entries followed the values of then.
  configuration::ValuesScope then(session);
  then.set(report.before);
  for (Change& change : changed) {
    const auto before =
        std::find_if(report.before.begin(), report.before.end(),
                     [&](const auto& entry) { return entry.first == change.variable; });
    change.before = before == report.before.end() || before->second.isEmpty()
                        ? std::string("(unknown)")
                        : shown(session, change.variable, before->second);
  }
  effects.changed = std::move(changed);
  return effects;
}

}  // namespace ddhost
