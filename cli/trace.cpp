#include "cli/trace.h"

#include <array>
#include <functional>

#include "app/answers_dialog.h"
#include "app/describe.h"
#include "app/device_session.h"
#include "app/errors.h"
#include "app/item_names.h"
#include "app/live_device.h"
#include "app/method_run.h"
#include "app/printable.h"
#include "app/value_text.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/dump.h"
#include "platform/unlock_code.h"
#include "refhost/session.h"

namespace ddhost {

using host::ItemKind;
using host::Ref;
using refhost::TraceValue;

namespace {

// What one traced operation hands back: its result as the recorder shows values, and how to
// describe the object it worked on afterwards (also after a failure, since what was set stays).
struct TraceRun {
  std::optional<TraceValue> result;
  std::function<Json()> describe;
};

struct Context {
  refhost::Session& session;
  const std::string& name;

  const Ref<host::IDDDataModel>& driver() const { return session.driver(); }
  const Ref<host::IKernel>& kernel() const { return session.kernel(); }
  const Ref<host::IComponentModel>& model() const { return session.componentModel(); }
  refhost::CallRecorder& recorder() const { return session.recorder(); }

  // The item's own registered object; a new object of the kind when no item has the name, so
  // that the driver sees what a host would pass and leaves it unchanged.
  template <class I>
  Ref<I> object(ItemKind kind) const {
    Ref<I> registered = session.object<I>(name, kind);
    return registered ? registered : host::create<I>();
  }
};

template <class I>
using Describe = Json (*)(const std::string&, const Ref<I>&);

template <class I, class Op>
void computeObject(const Context& c, TraceRun& run, ItemKind kind, Op op, Describe<I> describe) {
  Ref<I> obj = c.object<I>(kind);
  run.describe = [obj, name = c.name, describe] { return describe(name, obj); };
  c.recorder().start();
  Ref<I> result = ((*c.driver()).*op)(c.kernel(), c.model(), c.name, obj);
  c.recorder().stop();
  run.result = c.recorder().value(result);
}

template <class I, class Op>
void computeValidity(const Context& c, TraceRun& run, ItemKind kind, Op op, Describe<I> describe) {
  Ref<I> obj = c.object<I>(kind);
  run.describe = [obj, name = c.name, describe] { return describe(name, obj); };
  c.recorder().start();
  std::int32_t valid = ((*c.driver()).*op)(c.kernel(), c.model(), c.name, obj);
  c.recorder().stop();
  run.result = c.recorder().value(valid);
}

// Edit displays and write-as-one relations have no host class: the driver gets Nothing.
template <class Op>
void computeUntyped(const Context& c, TraceRun& run, Op op) {
  Ref<platform::Unknown> obj;
  c.recorder().start();
  Ref<platform::Unknown> result = ((*c.driver()).*op)(c.kernel(), c.model(), c.name, obj);
  c.recorder().stop();
  run.result = c.recorder().value(result);
}

template <class Op>
void init(const Context& c, TraceRun&, Op op) {
  c.recorder().start();
  ((*c.driver()).*op)(c.model(), c.session.commandList(), c.session.relationList());
  c.recorder().stop();
}

// A method run as the user would start it (not as an abort method); prompts are answered by the
// reference host's unattended defaults.
void runMethodBody(const Context& c, TraceRun& run) {
  Ref<host::IMethod> obj = c.object<host::IMethod>(ItemKind::Method);
  run.describe = [obj, name = c.name] { return describeMethod(name, obj); };
  platform::VariantBool inAbort = platform::kFalse;
  c.recorder().start();
  c.driver()->ExecuteMethodBody(c.kernel(), c.model(), c.name, obj, inAbort);
  c.recorder().stop();
}

using Runner = std::function<void(const Context&, TraceRun&)>;

// An operation of the data model: its name, whether it is an Init operation (no item name),
// the kind of item it names otherwise (none for write-as-one relations, which have no kind
// code), and how to run it.
struct Operation {
  std::string_view name;
  bool init;
  std::optional<ItemKind> kind;
  Runner run;
};

Json describeRelation(const std::string& name, const Ref<host::IRefreshRelation>& relation) {
  return describeRefreshRelation(name, relation);
}

const std::vector<Operation>& operations() {
  using D = host::IDDDataModel;
  static const std::vector<Operation> table = {
      {"ComputeVarAttrs", false, ItemKind::Variable,
       [](const Context& c, TraceRun& r) {
         computeObject<host::IVariable>(c, r, ItemKind::Variable, &D::ComputeVarAttrs,
                                        describeVariable);
       }},
      {"ComputeVarType", false, ItemKind::Variable,
       [](const Context& c, TraceRun& r) {
         computeObject<host::IVariable>(c, r, ItemKind::Variable, &D::ComputeVarType,
                                        describeVariable);
       }},
      {"ComputeVarValidity", false, ItemKind::Variable,
       [](const Context& c, TraceRun& r) {
         computeValidity<host::IVariable>(c, r, ItemKind::Variable, &D::ComputeVarValidity,
                                          describeVariable);
       }},
      {"ComputeCmdAttrs", false, ItemKind::Command,
       [](const Context& c, TraceRun& r) {
         computeObject<host::ICommand>(c, r, ItemKind::Command, &D::ComputeCmdAttrs,
                                       describeCommand);
       }},
      {"ComputeMenuAttrs", false, ItemKind::Menu,
       [](const Context& c, TraceRun& r) {
         computeObject<host::IMenu>(c, r, ItemKind::Menu, &D::ComputeMenuAttrs, describeMenu);
       }},
      {"ComputeMethodAttrs", false, ItemKind::Method,
       [](const Context& c, TraceRun& r) {
         computeObject<host::IMethod>(c, r, ItemKind::Method, &D::ComputeMethodAttrs,
                                      describeMethod);
       }},
      {"ComputeMethodValidity", false, ItemKind::Method,
       [](const Context& c, TraceRun& r) {
         computeValidity<host::IMethod>(c, r, ItemKind::Method, &D::ComputeMethodValidity,
                                        describeMethod);
       }},
      {"ComputeRefreshSpecifier", false, ItemKind::RefreshRelation,
       [](const Context& c, TraceRun& r) {
         computeObject<host::IRefreshRelation>(c, r, ItemKind::RefreshRelation,
                                               &D::ComputeRefreshSpecifier, describeRelation);
       }},
      {"ComputeUnitSpecifier", false, ItemKind::UnitRelation,
       [](const Context& c, TraceRun& r) {
         computeObject<host::IUnitRelation>(c, r, ItemKind::UnitRelation, &D::ComputeUnitSpecifier,
                                            describeUnitRelation);
       }},
      {"ComputeArrayAttrs", false, ItemKind::Array,
       [](const Context& c, TraceRun& r) {
         computeObject<host::IArray>(c, r, ItemKind::Array, &D::ComputeArrayAttrs, describeArray);
       }},
      {"ComputeCollectionAttrs", false, ItemKind::Collection,
       [](const Context& c, TraceRun& r) {
         computeObject<host::ICollection>(c, r, ItemKind::Collection, &D::ComputeCollectionAttrs,
                                          describeCollection);
       }},
      {"ComputeEditDisplayAttrs", false, ItemKind::EditDisplay,
       [](const Context& c, TraceRun& r) { computeUntyped(c, r, &D::ComputeEditDisplayAttrs); }},
      {"ComputeWriteAsOneSpecifier", false, std::nullopt,
       [](const Context& c, TraceRun& r) { computeUntyped(c, r, &D::ComputeWriteAsOneSpecifier); }},
      {"ExecuteMethodBody", false, ItemKind::Method, runMethodBody},
      {"InitVariables", true, std::nullopt,
       [](const Context& c, TraceRun& r) { init(c, r, &D::InitVariables); }},
      {"InitCommands", true, std::nullopt,
       [](const Context& c, TraceRun& r) { init(c, r, &D::InitCommands); }},
      {"InitMenus", true, std::nullopt,
       [](const Context& c, TraceRun& r) { init(c, r, &D::InitMenus); }},
      {"InitEditDisplays", true, std::nullopt,
       [](const Context& c, TraceRun& r) { init(c, r, &D::InitEditDisplays); }},
      {"InitMethods", true, std::nullopt,
       [](const Context& c, TraceRun& r) { init(c, r, &D::InitMethods); }},
      {"InitRelations", true, std::nullopt,
       [](const Context& c, TraceRun& r) { init(c, r, &D::InitRelations); }},
      {"InitArrays", true, std::nullopt,
       [](const Context& c, TraceRun& r) { init(c, r, &D::InitArrays); }},
      {"InitCollections", true, std::nullopt,
       [](const Context& c, TraceRun& r) { init(c, r, &D::InitCollections); }},
  };
  return table;
}

const Operation* findOperation(std::string_view name) {
  for (const Operation& op : operations())
    if (op.name == name) return &op;
  return nullptr;
}

Json traceValue(const TraceValue& value) {
  switch (value.kind) {
    case TraceValue::Kind::String:
      return value.text;
    case TraceValue::Kind::Number:
      return Json::parse(value.text);
    case TraceValue::Kind::Variant: {
      const platform::Variant& v = value.variant;
      Json inner = v.type() == platform::VarType::Bool ? Json(v.asBool()) : plainValue(v);
      return {{"variant", platform::varTypeName(v.type())}, {"value", inner}};
    }
    case TraceValue::Kind::Object:
      return {{"object", value.text}};
    case TraceValue::Kind::ItemRef:
      return {{"object", value.text}, {"name", value.refName}, {"kind", value.refKind}};
    case TraceValue::Kind::Nothing:
      return nullptr;
    case TraceValue::Kind::Hidden:
      return "****";
    case TraceValue::Kind::List: {
      Json items = Json::array();
      for (const TraceValue& item : value.items) items.push_back(traceValue(item));
      return items;
    }
  }
  return nullptr;
}

}  // namespace

std::span<const std::string_view> traceOperations() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    for (const Operation& op : operations()) all.push_back(op.name);
    return all;
  }();
  return names;
}

bool isInitOperation(std::string_view operation) {
  const Operation* op = findOperation(operation);
  return op && op->init;
}

std::string traceOperationList() {
  std::string list;
  for (std::string_view name : traceOperations()) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

namespace {

const Operation& knownOperation(const std::string& operation) {
  const Operation* op = findOperation(operation);
  if (!op)
    throw UsageError("unknown operation '" + operation +
                     "'; valid operations: " + traceOperationList());
  return *op;
}

}  // namespace

int writeTrace(refhost::Session& session, const std::string& operation, const std::string& name,
               bool json, std::ostream& out) {
  const Operation* op = &knownOperation(operation);
  const std::string itemName = op->init ? std::string() : name;

  refhost::CallRecorder& recorder = session.recorder();
  recorder.stop();
  recorder.clear();
  TraceRun run;
  std::optional<std::string> failure;
  try {
    op->run(Context{session, itemName}, run);
  } catch (const std::exception& e) {
    recorder.stop();
    failure = e.what();
  }

  if (json) {
    Json calls = Json::array();
    for (const refhost::TraceCall& call : recorder.calls()) {
      Json args = Json::array();
      for (const TraceValue& arg : call.args) args.push_back(traceValue(arg));
      calls.push_back({{"object", call.object},
                       {"op", call.op},
                       {"args", args},
                       {"result", call.result ? traceValue(*call.result) : Json(nullptr)}});
    }
    Json document = {{"operation", operation},
                     {"name", op->init ? Json(nullptr) : Json(itemName)},
                     {"calls", calls},
                     {"result", run.result ? traceValue(*run.result) : Json(nullptr)},
                     {"failure", failure ? Json(*failure) : Json(nullptr)}};
    out << document.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  } else {
    out << operation << (itemName.empty() ? "" : " " + itemName) << "\n";
    for (const std::string& line : recorder.lines()) out << "  " << line << "\n";
    if (failure)
      out << "failure: " << *failure << "\n";
    else
      out << "result: " << (run.result ? run.result->format() : "(none)") << "\n";
    if (run.describe) {
      out << "object afterwards:\n";
      writeFields(run.describe(), 2, out);
    }
  }
  return failure ? kExitFailure : kExitOk;
}

int runTrace(const ModuleOptions& module, const ValueOptions& valueOptions,
             const std::string& operation, const std::string& name, bool json, std::ostream& out,
             std::ostream& err) {
  return runMethodTrace(module, valueOptions, MethodTraceArgs{}, operation, name, json, out, err);
}

int runMethodTrace(const ModuleOptions& module, const ValueOptions& valueOptions,
                   const MethodTraceArgs& method, const std::string& operation,
                   const std::string& name, bool json, std::ostream& out, std::ostream& err) {
  const Operation& op = knownOperation(operation);
  const bool runsMethod = operation == "ExecuteMethodBody";
  if (!runsMethod && (method.device.given() || !method.answers.empty() || !method.language.empty()))
    throw UsageError("--device, --answers and --lang go with ExecuteMethodBody only");
  return withDevice([&] {
    std::unique_ptr<MethodDialog> dialog =
        method.answers.empty()
            ? std::unique_ptr<MethodDialog>(std::make_unique<UnattendedDialog>())
            : std::make_unique<AnswersDialog>(loadAnswers(method.answers), method.answers);
    ChosenValues values = chooseValues(valueOptions);
    DeviceSession device(module, values, err);
    // The driver leaves an unknown name alone, as it must; a person who typed it is told.
    if (op.kind)
      requireItem(device.session(), name, *op.kind);
    else if (!op.init)
      throw UsageError("no write-as-one relation named " + quotedPrintable(name) +
                       "; the driver describes no write-as-one relations");
    if (!runsMethod) return writeTrace(device.session(), operation, name, json, out);
    const std::int32_t secret = platform::deviceUnlockCode();
    hideUnlockCode(device.session(), secret);
    std::optional<LiveDevice> live;
    if (method.device.given()) {
      live.emplace(device, method.device, values, err);
      noteUnknown(live->device().upload(progressBar(err)), err);
    }
    // The dialogue is in the recorded calls; the log keeps it for nobody.
    RunLog log(nullptr, false);
    RunHost host(device.session(), live ? &live->device() : nullptr, *dialog, log, method.language,
                 secret);
    device.session().setMethodHost(
        std::shared_ptr<refhost::MethodHost>(&host, [](refhost::MethodHost*) {}));
    const int code = writeTrace(device.session(), operation, name, json, out);
    device.session().setMethodHost(nullptr);
    return code;
  });
}

namespace {

class TraceCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "trace", "Run one data-model operation and print every host call it makes");
    command->add_option("OPERATION", operation_, "One of: " + traceOperationList())->required();
    command->add_option("NAME", name_, "Item name (not used by the Init operations)");
    command->add_flag("--json", json_, "Print the stable JSON form instead of text");
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    // ExecuteMethodBody only: the device the sends go to and the answers of the prompts.
    addDeviceOptions(*command, method_.device, false);
    addStoreJournal(*command, method_.device, store_);
    command->add_option("--answers", method_.answers,
                        "ExecuteMethodBody: JSON list of answers to the method's prompts");
    command->add_option("--lang", method_.language, "ExecuteMethodBody: language of the texts")
        ->check(CLI::IsMember(kRunLanguages));
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    knownOperation(operation_);
    if (name_.empty() && !isInitOperation(operation_))
      throw UsageError(operation_ + " needs the NAME of an item");
    return runMethodTrace(global_->moduleOptions(), values_.options(), method_, operation_, name_,
                          json_, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  MethodTraceArgs method_;
  std::string store_;  // --store: the plant store (the default one when empty)
  std::string operation_;
  std::string name_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> makeTraceCommand() {
  return std::make_unique<TraceCommand>();
}

}  // namespace ddhost
