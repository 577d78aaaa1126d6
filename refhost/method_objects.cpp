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
void MethodCharArray::SetText(const std::string& text) {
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

void MethodCharArray::setText(const std::string& text) {
  std::size_t size = dimensioned_ ? bytes_.size() : text.size();
  bytes_.assign(size, 0);
  for (std::size_t i = 0; i < size && i < text.size(); ++i)
    bytes_[i] = static_cast<std::uint8_t>(text[i]);
}

void MethodCharArray::setElement(std::int32_t index, std::uint8_t value) {
  if (index < 0 || static_cast<std::size_t>(index) >= bytes_.size()) invalidCall(kArray);
  bytes_[static_cast<std::size_t>(index)] = value;
}

// MethodBuiltins

MethodBuiltins::MethodBuiltins(Ref<ItemCollection> items, Ref<host::IMethod> method,
                               std::string name, std::shared_ptr<MethodScript> script)
    : items_(std::move(items)),
      method_(std::move(method)),
      name_(std::move(name)),
      abortMethods_(platform::Collection::create()),
      script_(std::move(script)) {
  if (!script_) return;
  auto initial = script_->initialAbortMethods.find(name_);
  if (initial == script_->initialAbortMethods.end()) return;
  for (const std::string& method : initial->second) {
    Ref<ItemRef> ref = platform::make<ItemRef>();
    ref->init(method, 4);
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
    if (abort.op == op && abort.count == made) aborting_ = true;
}

template <class T>
std::optional<T> MethodBuiltins::next(std::deque<T> MethodScript::*queue) {
  if (!script_ || ((*script_).*queue).empty()) return std::nullopt;
  T answer = ((*script_).*queue).front();
  ((*script_).*queue).pop_front();
  return answer;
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

void MethodBuiltins::SetCommStatusAction(std::int32_t mask, std::int32_t action) {
  builtin(
      "SetCommStatusAction", [] {}, mask, action);
}
void MethodBuiltins::SetDeviceStatusAction(std::int32_t mask, std::int32_t action) {
  builtin(
      "SetDeviceStatusAction", [] {}, mask, action);
}
void MethodBuiltins::SetResponseCodeAction(std::int32_t action) {
  builtin(
      "SetResponseCodeAction", [] {}, action);
}
void MethodBuiltins::SetNoDeviceAction(std::int32_t action) {
  builtin(
      "SetNoDeviceAction", [] {}, action);
}
void MethodBuiltins::SetXmtrCommStatusAction(std::int32_t mask, std::int32_t action) {
  builtin(
      "SetXmtrCommStatusAction", [] {}, mask, action);
}
void MethodBuiltins::SetXmtrDeviceStatusAction(std::int32_t mask, std::int32_t action) {
  builtin(
      "SetXmtrDeviceStatusAction", [] {}, mask, action);
}
void MethodBuiltins::SetXmtrResponseCodeAction(std::int32_t action) {
  builtin(
      "SetXmtrResponseCodeAction", [] {}, action);
}
void MethodBuiltins::SetXmtrNoDeviceAction(std::int32_t action) {
  builtin(
      "SetXmtrNoDeviceAction", [] {}, action);
}

std::int32_t MethodBuiltins::Acknowledge(const std::string& prompt,
                                         const host::IdentifierList& ids) {
  return builtin(
      "Acknowledge", [] { return std::int32_t{0}; }, prompt, ids);
}

void MethodBuiltins::AddAbortMethod(const std::string& method, VariantBool& success) {
  builtin(
      "AddAbortMethod",
      [&] {
        Ref<ItemRef> ref = platform::make<ItemRef>();
        ref->init(method, 4);
        abortMethods_->Add(Variant::object(Ref<Unknown>(static_cast<Unknown*>(ref.get()))));
        return success = platform::kTrue;
      },
      method);
}

VariantBool MethodBuiltins::assign(const std::string& variable, Variant value) {
  Ref<host::IItem> item = items_ ? items_->find(variable, 0) : Ref<host::IItem>();
  auto* target = impl<Variable>(item);
  if (!target) return platform::kFalse;
  target->setValue(std::move(value));
  return platform::kTrue;
}

void MethodBuiltins::AssignFloat(const std::string& variable, float value, VariantBool& success) {
  builtin(
      "AssignFloat", [&] { return success = assign(variable, Variant::r4(value)); }, variable,
      value);
}
void MethodBuiltins::AssignInt(const std::string& variable, std::int32_t value,
                               VariantBool& success) {
  builtin(
      "AssignInt", [&] { return success = assign(variable, Variant::i4(value)); }, variable, value);
}
void MethodBuiltins::AssignLong(const std::string& variable, std::int32_t value,
                                VariantBool& success) {
  builtin(
      "AssignLong", [&] { return success = assign(variable, Variant::i4(value)); }, variable,
      value);
}

void MethodBuiltins::Delay(std::int32_t seconds, const std::string& prompt,
                           const host::IdentifierList& ids) {
  builtin(
      "Delay", [] {}, seconds, prompt, ids);
}

void MethodBuiltins::DisplayResponseStatus(std::int32_t command, std::uint8_t responseCode) {
  builtin(
      "DisplayResponseStatus", [] {}, command, responseCode);
}

void MethodBuiltins::GetDevVarValue(const std::string& prompt, const host::IdentifierList& ids,
                                    const std::string& variable, std::int32_t& code) {
  builtin(
      "GetDevVarValue",
      [&] {
        MethodScript::Entry entry = next(&MethodScript::devValues).value_or(MethodScript::Entry{});
        if (entry.value) assign(variable, *entry.value);
        return code = entry.code;
      },
      prompt, ids, variable);
}

std::int32_t MethodBuiltins::GetLocalVarValue(const std::string& prompt,
                                              const host::IdentifierList& ids,
                                              std::int32_t& local) {
  return builtin(
      "GetLocalVarValue",
      [&] {
        MethodScript::Entry entry =
            next(&MethodScript::localValues).value_or(MethodScript::Entry{});
        if (entry.value) local = entry.value->asI4();
        return entry.code;
      },
      prompt, ids, local);
}

void MethodBuiltins::ProcessAbort() {
  builtin("ProcessAbort", [&] { aborting_ = true; });
}

void MethodBuiltins::RemoveAbortMethod(const std::string& method, VariantBool& success) {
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

void MethodBuiltins::SelectFromList(const std::string& prompt, const host::IdentifierList& ids,
                                    const std::string& options, std::int32_t& choice) {
  builtin(
      "SelectFromList",
      [&] { return choice = next(&MethodScript::choices).value_or(lastOption(options)); }, prompt,
      ids, options);
}

void MethodBuiltins::reply(const Ref<host::IMethodCharArray>& status) {
  MethodScript::Reply answer = next(&MethodScript::replies).value_or(MethodScript::Reply{});
  lastCommStatus_ = answer.commStatus;
  auto* array = impl<MethodCharArray>(status);
  if (!array) return;
  for (std::size_t i = 0; i < array->bytes().size(); ++i)
    array->setElement(static_cast<std::int32_t>(i),
                      i < answer.status.size() ? answer.status[i] : 0);
}

std::int32_t MethodBuiltins::Send(std::int32_t command, const Ref<host::IMethodCharArray>& status) {
  return builtin(
      "Send",
      [&] {
        reply(status);
        return std::int32_t{0};
      },
      command, status);
}

std::int32_t MethodBuiltins::SendCommandTrans(std::int32_t command, std::int32_t transaction) {
  return builtin(
      "SendCommandTrans",
      [&] {
        reply(nullptr);
        return std::int32_t{0};
      },
      command, transaction);
}

std::int32_t MethodBuiltins::SendTrans(std::int32_t command, std::int32_t transaction,
                                       const Ref<host::IMethodCharArray>& status) {
  return builtin(
      "SendTrans",
      [&] {
        reply(status);
        return std::int32_t{0};
      },
      command, transaction, status);
}

void MethodBuiltins::GetVariableId(const std::string& variable, std::int16_t& id) {
  builtin(
      "GetVariableId",
      [&] {
        std::optional<std::size_t> position = items_ ? items_->position(variable, 0) : std::nullopt;
        id = position ? static_cast<std::int16_t>(*position) : std::int16_t{-1};
        return id;
      },
      variable);
}

std::string MethodBuiltins::GetDictionaryString(const std::string& text) {
  return builtin(
      "GetDictionaryString", [&] { return defaultText(text); }, text);
}

void MethodBuiltins::SetLocals(const Ref<platform::Collection>& locals) {
  builtin(
      "SetLocals", [&] { locals_ = locals; }, locals);
}

}  // namespace refhost
