#include "refhost/method_objects.h"

#include <cctype>

#include "refhost/variable_objects.h"

namespace refhost {

namespace {

// The 0-based position of the last of the ";"-separated options.
std::int32_t lastOption(const std::string& options) {
  std::int32_t separators = 0;
  for (char c : options)
    if (c == ';') ++separators;
  return separators;
}

}  // namespace
namespace {

constexpr const char* kArray = "IMethodCharArray";
constexpr const char* kBuiltins = "IMethodBuiltins";

bool isTagAt(const std::string& text, std::size_t i) {
  return i + 3 < text.size() && text[i] == '|' &&
         std::isalpha(static_cast<unsigned char>(text[i + 1])) &&
         std::isalpha(static_cast<unsigned char>(text[i + 2])) && text[i + 3] == '|';
}

}  // namespace

std::string defaultText(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (isTagAt(text, i)) return text.substr(0, i);
  return text;
}

// MethodCharArray

void MethodCharArray::SetSize(std::int32_t count) {
  call(
      kArray, "SetSize",
      [&] {
        if (count < 0) invalidCall(kArray);
        bytes_.resize(static_cast<std::size_t>(count), 0);
        dimensioned_ = true;
      },
      count);
}
std::int32_t MethodCharArray::Size() {
  return call(kArray, "Size", [&] { return static_cast<std::int32_t>(bytes_.size()); });
}
std::string MethodCharArray::Text() {
  return call(kArray, "Text", [&] { return text(); });
}
void MethodCharArray::SetText(std::string_view text) {
  call(
      kArray, "SetText", [&] { setText(text); }, text);
}
std::uint8_t MethodCharArray::Element(std::int32_t index) {
  return call(
      kArray, "Element",
      [&] {
        if (index < 0 || static_cast<std::size_t>(index) >= bytes_.size()) invalidCall(kArray);
        return bytes_[static_cast<std::size_t>(index)];
      },
      index);
}
void MethodCharArray::SetElement(std::int32_t index, std::uint8_t value) {
  call(
      kArray, "SetElement", [&] { setElement(index, value); }, index, value);
}

std::string MethodCharArray::text() const {
  std::string out;
  for (std::uint8_t b : bytes_) {
    if (b == 0) break;
    out += static_cast<char>(b);
  }
  return out;
}

void MethodCharArray::setText(std::string_view text) {
  std::size_t size = dimensioned_ ? bytes_.size() : text.size();
  bytes_.assign(size, 0);
  for (std::size_t i = 0; i < size && i < text.size(); ++i)
    bytes_[i] = static_cast<std::uint8_t>(text[i]);
}

void MethodCharArray::setElement(std::int32_t index, std::uint8_t value) {
  if (index < 0 || static_cast<std::size_t>(index) >= bytes_.size()) invalidCall(kArray);
  bytes_[static_cast<std::size_t>(index)] = value;
}

// The scripted host

namespace {

// Answers from a MethodScript's queues, in call order over every run of the component model;
// an empty queue gives the unattended default.
class ScriptedHost final : public MethodHost {
 public:
  explicit ScriptedHost(std::shared_ptr<MethodScript> script) : script_(std::move(script)) {}

  std::string dictionaryString(const std::string& text) override { return defaultText(text); }
  bool acknowledge(const MethodPrompt&) override { return true; }
  std::optional<std::int32_t> selectFromList(const MethodPrompt&,
                                             const std::string& options) override {
    return next(&MethodScript::choices).value_or(lastOption(options));
  }
  UserEntry devVarValue(const MethodPrompt&, const std::string&) override {
    return entry(next(&MethodScript::devValues));
  }
  UserEntry localVarValue(const MethodPrompt&, std::int32_t) override {
    return entry(next(&MethodScript::localValues));
  }
  bool delay(std::int32_t, const MethodPrompt&) override { return true; }
  void displayResponseStatus(const std::string&, std::int32_t, std::uint8_t) override {}
  SendOutcome send(const std::string&, std::int32_t, std::optional<std::int32_t>) override {
    return next(&MethodScript::replies).value_or(SendOutcome{});
  }

 private:
  template <class T>
  std::optional<T> next(std::deque<T> MethodScript::*queue) {
    if (!script_ || ((*script_).*queue).empty()) return std::nullopt;
    T answer = ((*script_).*queue).front();
    ((*script_).*queue).pop_front();
    return answer;
  }
  static UserEntry entry(const std::optional<MethodScript::Entry>& scripted) {
    const MethodScript::Entry e = scripted.value_or(MethodScript::Entry{});
    return UserEntry{e.code, e.value, false};
  }

  std::shared_ptr<MethodScript> script_;
};

}  // namespace

std::shared_ptr<MethodHost> scriptedMethodHost(std::shared_ptr<MethodScript> script) {
  return std::make_shared<ScriptedHost>(std::move(script));
}

// MethodBuiltins

MethodBuiltins::MethodBuiltins(Ref<ItemCollection> items, Ref<host::IMethod> method,
                               std::string name, std::shared_ptr<MethodScript> script,
                               std::shared_ptr<MethodHost> host)
    : items_(std::move(items)),
      method_(std::move(method)),
      name_(std::move(name)),
      abortMethods_(platform::Collection::create()),
      script_(std::move(script)),
      host_(host ? std::move(host) : scriptedMethodHost(script_)) {
  host_->runStarted(name_);
  if (!script_) return;
  auto initial = script_->initialAbortMethods.find(name_);
  if (initial == script_->initialAbortMethods.end()) return;
  for (const std::string& method : initial->second) {
    Ref<ItemRef> ref = platform::make<ItemRef>();
    ref->init(std::string(method), 4);
    abortMethods_->Add(Variant::object(Ref<Unknown>(static_cast<Unknown*>(ref.get()))));
  }
}

template <class F, class... A>
decltype(auto) MethodBuiltins::builtin(const char* op, F&& body, const A&... args) {
  struct Count {
    MethodBuiltins& self;
    const char* op;
    ~Count() { self.counted(op); }
  };
  return call(
      kBuiltins, op,
      [&]() -> decltype(auto) {
        Count count{*this, op};
        return body();
      },
      args...);
}

void MethodBuiltins::counted(const char* op) {
  if (!script_) return;
  auto counted = script_->calls.find(std::string_view(op));
  if (counted == script_->calls.end()) counted = script_->calls.emplace(op, 0).first;
  const int made = ++counted->second;
  for (const MethodScript::AbortAfter& abort : script_->aborts)
    if (abort.op == op && abort.count == made) this->abort("scripted abort after " + abort.op);
}

void MethodBuiltins::abort(const std::string& why) {
  if (aborting_) return;
  aborting_ = true;
  abortReason_ = why;
  host_->aborting(name_, why);
}

MethodPrompt MethodBuiltins::prompt(std::string_view text, const host::IdentifierList& ids) const {
  MethodPrompt out{name_, std::string(text), {}};
  for (std::int32_t id : ids) {
    std::string variable;
    if (items_ && id >= 0 && static_cast<std::size_t>(id) < items_->items().size())
      if (const auto* item = impl<ItemBase>(items_->items()[static_cast<std::size_t>(id)]))
        if (item->itemRef() && refState(item->itemRef()).second == 0)
          variable = refState(item->itemRef()).first;
    out.variables.push_back(variable);
  }
  return out;
}

std::int32_t MethodBuiltins::LastCommStatus() {
  return builtin("LastCommStatus", [&] { return lastCommStatus_; });
}

void MethodBuiltins::IsAborting(VariantBool& aborting) {
  builtin("IsAborting", [&] { return aborting = platform::toVariantBool(aborting_); });
}

Ref<platform::Collection> MethodBuiltins::AbortMethods() {
  return builtin("AbortMethods", [&] { return abortMethods_; });
}

using Family = StatusHandling::Family;

void MethodBuiltins::SetCommStatusAction(std::int32_t mask, std::int32_t action) {
  builtin(
      "SetCommStatusAction", [&] { statusHandling_.setCommStatus(Family::Device, mask, action); },
      mask, action);
}
void MethodBuiltins::SetDeviceStatusAction(std::int32_t mask, std::int32_t action) {
  builtin(
      "SetDeviceStatusAction",
      [&] { statusHandling_.setDeviceStatus(Family::Device, mask, action); }, mask, action);
}
void MethodBuiltins::SetResponseCodeAction(std::int32_t action) {
  builtin(
      "SetResponseCodeAction", [&] { statusHandling_.setResponseCode(Family::Device, action); },
      action);
}
void MethodBuiltins::SetNoDeviceAction(std::int32_t action) {
  builtin(
      "SetNoDeviceAction", [&] { statusHandling_.setNoDevice(Family::Device, action); }, action);
}
void MethodBuiltins::SetXmtrCommStatusAction(std::int32_t mask, std::int32_t action) {
  builtin(
      "SetXmtrCommStatusAction",
      [&] { statusHandling_.setCommStatus(Family::Transmitter, mask, action); }, mask, action);
}
void MethodBuiltins::SetXmtrDeviceStatusAction(std::int32_t mask, std::int32_t action) {
  builtin(
      "SetXmtrDeviceStatusAction",
      [&] { statusHandling_.setDeviceStatus(Family::Transmitter, mask, action); }, mask, action);
}
void MethodBuiltins::SetXmtrResponseCodeAction(std::int32_t action) {
  builtin(
      "SetXmtrResponseCodeAction",
      [&] { statusHandling_.setResponseCode(Family::Transmitter, action); }, action);
}
void MethodBuiltins::SetXmtrNoDeviceAction(std::int32_t action) {
  builtin(
      "SetXmtrNoDeviceAction", [&] { statusHandling_.setNoDevice(Family::Transmitter, action); },
      action);
}

std::int32_t MethodBuiltins::Acknowledge(std::string_view prompt, const host::IdentifierList& ids) {
  return builtin(
      "Acknowledge",
      [&] {
        if (host_->acknowledge(this->prompt(prompt, ids))) return std::int32_t{0};
        abort("cancelled by the user");
        return kCancelled;
      },
      prompt, ids);
}

void MethodBuiltins::AddAbortMethod(std::string_view method, VariantBool& success) {
  builtin(
      "AddAbortMethod",
      [&] {
        Ref<ItemRef> ref = platform::make<ItemRef>();
        ref->init(std::string(method), 4);
        abortMethods_->Add(Variant::object(Ref<Unknown>(static_cast<Unknown*>(ref.get()))));
        return success = platform::kTrue;
      },
      method);
}

VariantBool MethodBuiltins::assign(std::string_view variable, Variant value) {
  Ref<host::IItem> item = items_ ? items_->find(variable, 0) : Ref<host::IItem>();
  auto* target = impl<Variable>(item);
  if (!target) return platform::kFalse;
  target->setValue(std::move(value));
  return platform::kTrue;
}

void MethodBuiltins::AssignFloat(std::string_view variable, float value, VariantBool& success) {
  builtin(
      "AssignFloat", [&] { return success = assign(variable, Variant::r4(value)); }, variable,
      value);
}
void MethodBuiltins::AssignInt(std::string_view variable, std::int32_t value,
                               VariantBool& success) {
  builtin(
      "AssignInt", [&] { return success = assign(variable, Variant::i4(value)); }, variable, value);
}
void MethodBuiltins::AssignLong(std::string_view variable, std::int32_t value,
                                VariantBool& success) {
  builtin(
      "AssignLong", [&] { return success = assign(variable, Variant::i4(value)); }, variable,
      value);
}

void MethodBuiltins::Delay(std::int32_t seconds, std::string_view prompt,
                           const host::IdentifierList& ids) {
  builtin(
      "Delay",
      [&] {
        if (!host_->delay(seconds, this->prompt(prompt, ids))) abort("cancelled by the user");
      },
      seconds, prompt, ids);
}

void MethodBuiltins::DisplayResponseStatus(std::int32_t command, std::uint8_t responseCode) {
  builtin(
      "DisplayResponseStatus", [&] { host_->displayResponseStatus(name_, command, responseCode); },
      command, responseCode);
}

void MethodBuiltins::GetDevVarValue(std::string_view prompt, const host::IdentifierList& ids,
                                    std::string_view variable, std::int32_t& code) {
  builtin(
      "GetDevVarValue",
      [&] {
        const UserEntry entry =
            host_->devVarValue(this->prompt(prompt, ids), std::string(variable));
        if (entry.value) assign(variable, *entry.value);
        if (entry.cancelled) abort("cancelled by the user");
        return code = entry.code;
      },
      prompt, ids, variable);
}

std::int32_t MethodBuiltins::GetLocalVarValue(std::string_view prompt,
                                              const host::IdentifierList& ids,
                                              std::int32_t& local) {
  return builtin(
      "GetLocalVarValue",
      [&] {
        const UserEntry entry = host_->localVarValue(this->prompt(prompt, ids), local);
        if (entry.value) local = entry.value->asI4();
        if (entry.cancelled) abort("cancelled by the user");
        return entry.code;
      },
      prompt, ids, local);
}

void MethodBuiltins::ProcessAbort() {
  builtin("ProcessAbort", [&] { abort("ProcessAbort"); });
}

void MethodBuiltins::RemoveAbortMethod(std::string_view method, VariantBool& success) {
  builtin(
      "RemoveAbortMethod",
      [&] {
        for (std::int32_t i = 1; i <= abortMethods_->Count(); ++i) {
          const Variant& entry = abortMethods_->Item(i);
          Ref<host::IItemRef> ref = entry.asObject().query<host::IItemRef>();
          if (ref && refState(ref).first == method) {
            abortMethods_->Remove(i);
            return success = platform::kTrue;
          }
        }
        return success = platform::kFalse;
      },
      method);
}

void MethodBuiltins::SelectFromList(std::string_view prompt, const host::IdentifierList& ids,
                                    std::string_view options, std::int32_t& choice) {
  builtin(
      "SelectFromList",
      [&] {
        const std::optional<std::int32_t> picked =
            host_->selectFromList(this->prompt(prompt, ids), std::string(options));
        if (picked)
          choice = *picked;
        else
          abort("cancelled by the user");
        return choice;
      },
      prompt, ids, options);
}

std::int32_t MethodBuiltins::send(std::int32_t command, std::optional<std::int32_t> transaction,
                                  const Ref<host::IMethodCharArray>& status) {
  const SendOutcome outcome = host_->send(name_, command, transaction);
  lastCommStatus_ = outcome.commStatus;
  if (auto* array = impl<MethodCharArray>(status))
    for (std::size_t i = 0; i < array->bytes().size(); ++i)
      array->setElement(static_cast<std::int32_t>(i),
                        i < outcome.status.size() ? outcome.status[i] : 0);
  if (std::optional<std::string> why = statusHandling_.fatal(command, outcome)) abort(*why);
  if (host_->cancelRequested()) abort("cancelled by the user");
  return 0;
}

std::int32_t MethodBuiltins::Send(std::int32_t command, const Ref<host::IMethodCharArray>& status) {
  return builtin(
      "Send", [&] { return send(command, std::nullopt, status); }, command, status);
}

std::int32_t MethodBuiltins::SendCommandTrans(std::int32_t command, std::int32_t transaction) {
  return builtin(
      "SendCommandTrans", [&] { return send(command, transaction, nullptr); }, command,
      transaction);
}

std::int32_t MethodBuiltins::SendTrans(std::int32_t command, std::int32_t transaction,
                                       const Ref<host::IMethodCharArray>& status) {
  return builtin(
      "SendTrans", [&] { return send(command, transaction, status); }, command, transaction,
      status);
}

void MethodBuiltins::GetVariableId(std::string_view variable, std::int16_t& id) {
  builtin(
      "GetVariableId",
      [&] {
        std::optional<std::size_t> position = items_ ? items_->position(variable, 0) : std::nullopt;
        id = position ? static_cast<std::int16_t>(*position) : std::int16_t{-1};
        return id;
      },
      variable);
}

std::string MethodBuiltins::GetDictionaryString(std::string_view text) {
  return builtin(
      "GetDictionaryString", [&] { return host_->dictionaryString(std::string(text)); }, text);
}

void MethodBuiltins::SetLocals(const Ref<platform::Collection>& locals) {
  builtin(
      "SetLocals", [&] { locals_ = locals; }, locals);
}

}  // namespace refhost
