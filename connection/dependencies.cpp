#include "connection/dependencies.h"

#include <algorithm>

#include "connection/add_once.h"
#include "host/relation.h"
#include "refhost/recorder.h"

namespace connection {
namespace {

std::vector<std::string> names(const host::Ref<host::IItemRefList>& list) {
  std::vector<std::string> out;
  for (std::int32_t i = 0; list && i < list->Count(); ++i) out.push_back(list->Item(i)->Name());
  return out;
}

// The variables the kernel lookups of `compute` ask for, in first-lookup order, `variable` left
// out.
template <class F>
std::vector<std::string> lookedUp(const std::string& variable, F compute) {
  refhost::CallRecorder recorder;
  recorder.start();
  compute();
  recorder.stop();
  std::vector<std::string> out;
  for (const refhost::TraceCall& call : recorder.calls())
    if (call.op == "FindVariable" && !call.args.empty() &&
        call.args.front().kind == refhost::TraceValue::Kind::ItemRef &&
        call.args.front().refName != variable)
      addOnce(out, call.args.front().refName);
  return out;
}

}  // namespace

std::vector<std::string> variablesReadBy(refhost::Session& session, const std::string& variable) {
  return lookedUp(variable, [&] {
    session.computeVariable(variable);
    session.computeVarValidity(variable);
  });
}

std::vector<std::string> variablesValidityReads(refhost::Session& session,
                                                const std::string& variable) {
  return lookedUp(variable, [&] { session.computeVarValidity(variable); });
}

std::vector<std::string> refreshedBy(refhost::Session& session, const std::string& variable) {
  refhost::CallRecorder::Pause pause;
  std::vector<std::string> out;
  for (const host::Ref<host::IItem>& item : session.items(host::ItemKind::RefreshRelation)) {
    const host::Ref<host::IRefreshRelation> relation =
        session.computeRefresh(item->ItemRef()->Name());
    const std::vector<std::string> watched = names(relation->WatchItems());
    if (std::find(watched.begin(), watched.end(), variable) == watched.end()) continue;
    for (const std::string& name : names(relation->UpdateItems())) addOnce(out, name);
  }
  return out;
}

std::optional<std::string> unitVariableOf(refhost::Session& session, const std::string& variable) {
  refhost::CallRecorder::Pause pause;
  for (const host::Ref<host::IItem>& item : session.items(host::ItemKind::UnitRelation)) {
    const host::Ref<host::IUnitRelation> relation = session.computeUnit(item->ItemRef()->Name());
    const std::vector<std::string> dependents = names(relation->Dependents());
    if (std::find(dependents.begin(), dependents.end(), variable) != dependents.end() &&
        relation->UnitVariable())
      return relation->UnitVariable()->Name();
  }
  return std::nullopt;
}

}  // namespace connection
