#include "cli/dump.h"

#include "app/compute.h"
#include "app/device_session.h"
#include "app/errors.h"
#include "app/live_device.h"
#include "app/value_text.h"
#include "cli/command.h"
#include "refhost/session.h"

namespace ddhost {

using host::ItemKind;
using host::Ref;

namespace {

Json refTable(const Ref<host::IItemRefTable>& table) {
  Json refs = Json::array();
  for (std::int32_t i = 0; i < table->Count(); ++i) refs.push_back(describeRef(table->Item(i)));
  return refs;
}

Json withOutcome(Json item, const ComputeOutcome& outcome) {
  item["errors"] = outcome.errors;
  item["failure"] = outcome.failure ? Json(*outcome.failure) : Json(nullptr);
  return item;
}

void reportFailure(const std::string& name, const ComputeOutcome& outcome, std::ostream& err) {
  if (outcome.failure)
    err << "ddhost: warning: computing '" << name << "' failed: " << *outcome.failure << "\n";
}

}  // namespace

Json dumpDocument(refhost::Session& session, const ValueSet& applied, std::ostream& err) {
  Json arrays = Json::array();
  for (const Ref<host::IItem>& item : registeredItems(session, {ItemKind::Array})) {
    ComputeOutcome outcome = computeItem(session, item);
    std::string name = item->ItemRef()->Name();
    reportFailure(name, outcome, err);
    arrays.push_back(describeArray(name, item->AsArray()));
  }
  Json collections = Json::array();
  for (const Ref<host::IItem>& item : registeredItems(session, {ItemKind::Collection})) {
    ComputeOutcome outcome = computeItem(session, item);
    std::string name = item->ItemRef()->Name();
    reportFailure(name, outcome, err);
    collections.push_back(describeCollection(name, item->AsCollection()));
  }
  Json variables = Json::array();
  for (const Ref<host::IItem>& item : registeredItems(session, {ItemKind::Variable})) {
    ComputeOutcome outcome = computeItem(session, item);
    variables.push_back(
        withOutcome(describeVariable(item->ItemRef()->Name(), item->AsVariable()), outcome));
  }
  Json commands = Json::array();
  for (const Ref<host::IItem>& item : registeredItems(session, {ItemKind::Command})) {
    ComputeOutcome outcome = computeItem(session, item);
    commands.push_back(withOutcome(
        describeCommand(item->ItemRef()->Name(), item.query<host::ICommand>()), outcome));
  }
  Json menus = Json::array();
  for (const Ref<host::IItem>& item : registeredItems(session, {ItemKind::Menu})) {
    ComputeOutcome outcome = computeItem(session, item);
    menus.push_back(
        withOutcome(describeMenu(item->ItemRef()->Name(), item.query<host::IMenu>()), outcome));
  }
  Json methods = Json::array();
  for (const Ref<host::IItem>& item : registeredItems(session, {ItemKind::Method})) {
    ComputeOutcome outcome = computeItem(session, item);
    Json method = describeMethod(item->ItemRef()->Name(), item->AsMethod());
    method["valid"] = outcome.methodValid ? Json(*outcome.methodValid) : Json(nullptr);
    methods.push_back(withOutcome(std::move(method), outcome));
  }
  Json relations = Json::array();
  for (const Ref<host::IItem>& item :
       registeredItems(session, {ItemKind::RefreshRelation, ItemKind::UnitRelation})) {
    ComputeOutcome outcome = computeItem(session, item);
    std::string name = item->ItemRef()->Name();
    reportFailure(name, outcome, err);
    if (Ref<host::IRefreshRelation> refresh = item.query<host::IRefreshRelation>())
      relations.push_back(describeRefreshRelation(name, refresh));
    else
      relations.push_back(describeUnitRelation(name, item.query<host::IUnitRelation>()));
  }

  Json values = Json::object();
  for (const auto& [name, value] : applied.entries()) values[name] = exportedValue(name, value);

  Json document;
  document["values"] = std::move(values);
  document["errors"] = session.errors();
  document["command_list"] = refTable(session.commandList());
  document["relation_list"] = refTable(session.relationList());
  document["variables"] = std::move(variables);
  document["commands"] = std::move(commands);
  document["menus"] = std::move(menus);
  document["methods"] = std::move(methods);
  document["relations"] = std::move(relations);
  document["arrays"] = std::move(arrays);
  document["collections"] = std::move(collections);
  return document;
}

int runDump(const ModuleOptions& module, const ValueOptions& valueOptions, bool json,
            std::ostream& out, std::ostream& err) {
  ChosenValues values = chooseValues(valueOptions);
  DeviceSession device(module, values, err);
  Json document = dumpDocument(device.session(), device.applied(), err);
  if (json)
    out << document.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  else {
    out << "module: " << device.origin() << "\n";
    writeDumpText(document, out);
  }
  return kExitOk;
}

namespace {

// Every value the host holds, in registration order.
ValueSet heldValues(refhost::Session& session) {
  ValueSet held;
  for (const Ref<host::IItem>& item : session.items(ItemKind::Variable)) {
    const std::string name = item->ItemRef()->Name();
    const platform::Variant value = session.value(name);
    if (!value.isEmpty()) held.set(name, value);
  }
  return held;
}

// The dump with the device's values, read with one upload; `values` lists what the host holds.
int runDumpOnline(const ModuleOptions& module, const ValueOptions& valueOptions,
                  const DeviceArgs& args, bool json, std::ostream& out, std::ostream& err) {
  return onDevice(module, valueOptions, args, err, [&](DeviceSession& device, LiveDevice& live) {
    noteUnknown(live.device().upload(progressBar(err)), err);
    Json document = dumpDocument(device.session(), heldValues(device.session()), err);
    if (json) {
      out << document.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
    } else {
      out << "module: " << device.origin() << "\ndevice: " << live.url().text() << " ("
          << live.device().identity().describe() << ")\n";
      writeDumpText(document, out);
    }
    return kExitOk;
  });
}

class DumpCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "dump", "Register every item, set the current values, compute every item and print it all");
    command->add_flag("--json", json_, "Print the stable JSON form instead of text");
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    addDeviceOptions(*command, device_, false);
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    if (device_.given())
      return runDumpOnline(global_->moduleOptions(), values_.options(), device_, json_, out, err);
    return runDump(global_->moduleOptions(), values_.options(), json_, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  DeviceArgs device_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> makeDumpCommand() {
  return std::make_unique<DumpCommand>();
}

}  // namespace ddhost
