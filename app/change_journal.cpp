#include "app/change_journal.h"

#include <algorithm>

#include "app/value_text.h"
#include "refhost/recorder.h"

namespace ddhost {
namespace {

std::string trimmedTag(refhost::Session& session) {
  const platform::Variant tag = session.value("tag");
  if (tag.type() != platform::VarType::String) return {};
  const std::string& text = tag.asString();
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string labelOf(refhost::Session& session, const std::string& name) {
  const refhost::Variable* variable = refhost::impl<refhost::Variable>(
      session.object<host::IVariable>(name, host::ItemKind::Variable));
  const std::string label = variable ? shownText(variable->label()) : std::string();
  return label.empty() ? name : label;
}

std::string valueText(refhost::Session& session, const std::string& name,
                      const platform::Variant& value) {
  const refhost::Variable* variable = refhost::impl<refhost::Variable>(
      session.object<host::IVariable>(name, host::ItemKind::Variable));
  if (!variable) return isHiddenValue(name, value) ? kHiddenValue : value.describe();
  const std::string unit = unitText(session, name);
  return shownValue(*variable, value) + (unit.empty() ? "" : " " + unit);
}

std::vector<DeviceChange> changesOf(const connection::Committed& committed,
                                    refhost::Session& session, const DeviceChange& base) {
  std::vector<DeviceChange> all;
  std::vector<DeviceChange> differing;
  for (const auto& [name, told] : committed.before) {
    const auto sent =
        std::find_if(committed.sent.request.items.begin(), committed.sent.request.items.end(),
                     [&](const hostcomm::ItemValue& item) { return item.item.variable == name; });
    if (sent == committed.sent.request.items.end()) continue;
    DeviceChange change = base;
    change.variable = name;
    change.label = labelOf(session, name);
    change.before = told ? valueText(session, name, *told) : std::string();
    change.after = valueText(session, name, sent->value);
    if (!told || change.before != change.after) differing.push_back(change);
    all.push_back(std::move(change));
  }
  if (!differing.empty()) return differing;
  if (!all.empty()) return all;
  DeviceChange command = base;
  command.variable = committed.command.name;
  command.label = "command " + std::to_string(committed.command.number);
  return {command};
}

}  // namespace

void journalChanges(connection::ConnectedDevice& device, refhost::Session& session,
                    const std::string& url, int address, std::shared_ptr<ChangeJournal> journal) {
  device.setOnCommitted([&device, &session, url, address,
                         journal = std::move(journal)](const connection::Committed& committed) {
    // Host-side lookups for the record, not the driver's work: kept out of a trace.
    refhost::CallRecorder::Pause pause;
    DeviceChange base;
    base.url = url;
    base.address = address;
    base.identity = device.identity();
    base.tag = trimmedTag(session);
    base.answer = committed.sent.response();
    base.accepted = committed.sent.accepted;
    for (const DeviceChange& change : changesOf(committed, session, base)) journal->record(change);
  });
}

}  // namespace ddhost
