#include "refhost/method_objects.h"

#include <cctype>

#include "refhost/variable_objects.h"

namespace refhost {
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
                               std::string name)
    : items_(std::move(items)),
      method_(std::move(method)),
      name_(std::move(name)),
      abortMethods_(platform::Collection::create()) {}

std::int32_t MethodBuiltins::LastCommStatus() {
  return call(kBuiltins, "LastCommStatus", [&] { return lastCommStatus_; });
}

void MethodBuiltins::IsAborting(VariantBool& aborting) {
  call(kBuiltins, "IsAborting", [&] { return aborting = platform::toVariantBool(aborting_); });
}

Ref<platform::Collection> MethodBuiltins::AbortMethods() {
  return call(kBuiltins, "AbortMethods", [&] { return abortMethods_; });
}

void MethodBuiltins::SetCommStatusAction(std::int32_t mask, std::int32_t action) {
  call(
      kBuiltins, "SetCommStatusAction", [] {}, mask, action);
}
void MethodBuiltins::SetDeviceStatusAction(std::int32_t mask, std::int32_t action) {
  call(
      kBuiltins, "SetDeviceStatusAction", [] {}, mask, action);
}
void MethodBuiltins::SetResponseCodeAction(std::int32_t action) {
  call(
      kBuiltins, "SetResponseCodeAction", [] {}, action);
}
void MethodBuiltins::SetNoDeviceAction(std::int32_t action) {
  call(
      kBuiltins, "SetNoDeviceAction", [] {}, action);
}
void MethodBuiltins::SetXmtrCommStatusAction(std::int32_t mask, std::int32_t action) {
  call(
      kBuiltins, "SetXmtrCommStatusAction", [] {}, mask, action);
}
void MethodBuiltins::SetXmtrDeviceStatusAction(std::int32_t mask, std::int32_t action) {
  call(
      kBuiltins, "SetXmtrDeviceStatusAction", [] {}, mask, action);
}
void MethodBuiltins::SetXmtrResponseCodeAction(std::int32_t action) {
  call(
      kBuiltins, "SetXmtrResponseCodeAction", [] {}, action);
}
void MethodBuiltins::SetXmtrNoDeviceAction(std::int32_t action) {
  call(
      kBuiltins, "SetXmtrNoDeviceAction", [] {}, action);
}

std::int32_t MethodBuiltins::Acknowledge(const std::string& prompt,
                                         const host::IdentifierList& ids) {
  return call(
      kBuiltins, "Acknowledge", [] { return std::int32_t{0}; }, prompt, ids);
}

void MethodBuiltins::AddAbortMethod(const std::string& method, VariantBool& success) {
  call(
      kBuiltins, "AddAbortMethod",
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
  call(
      kBuiltins, "AssignFloat", [&] { return success = assign(variable, Variant::r4(value)); },
      variable, value);
}
void MethodBuiltins::AssignInt(const std::string& variable, std::int32_t value,
                               VariantBool& success) {
  call(
      kBuiltins, "AssignInt", [&] { return success = assign(variable, Variant::i4(value)); },
      variable, value);
}
void MethodBuiltins::AssignLong(const std::string& variable, std::int32_t value,
                                VariantBool& success) {
  call(
      kBuiltins, "AssignLong", [&] { return success = assign(variable, Variant::i4(value)); },
      variable, value);
}

void MethodBuiltins::Delay(std::int32_t seconds, const std::string& prompt,
                           const host::IdentifierList& ids) {
  call(
      kBuiltins, "Delay", [] {}, seconds, prompt, ids);
}

void MethodBuiltins::DisplayResponseStatus(std::int32_t command, std::uint8_t responseCode) {
  call(
      kBuiltins, "DisplayResponseStatus", [] {}, command, responseCode);
}

void MethodBuiltins::GetDevVarValue(const std::string& prompt, const host::IdentifierList& ids,
                                    const std::string& variable, std::int32_t& code) {
  call(
      kBuiltins, "GetDevVarValue", [&] { return code = 0; }, prompt, ids, variable);
}

std::int32_t MethodBuiltins::GetLocalVarValue(const std::string& prompt,
                                              const host::IdentifierList& ids,
                                              std::int32_t& local) {
  return call(
      kBuiltins, "GetLocalVarValue", [] { return std::int32_t{0}; }, prompt, ids, local);
}

void MethodBuiltins::ProcessAbort() {
  call(kBuiltins, "ProcessAbort", [&] { aborting_ = true; });
}

void MethodBuiltins::RemoveAbortMethod(const std::string& method, VariantBool& success) {
  call(
      kBuiltins, "RemoveAbortMethod",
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
  call(
      kBuiltins, "SelectFromList", [&] { return choice = 0; }, prompt, ids, options);
}

void MethodBuiltins::fillStatus(const Ref<host::IMethodCharArray>& status) {
  auto* array = impl<MethodCharArray>(status);
  if (!array) return;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(array->bytes().size()); ++i)
    array->setElement(i, 0);
}

std::int32_t MethodBuiltins::Send(std::int32_t command, const Ref<host::IMethodCharArray>& status) {
  return call(
      kBuiltins, "Send",
      [&] {
        fillStatus(status);
        return std::int32_t{0};
      },
      command, status);
}

std::int32_t MethodBuiltins::SendCommandTrans(std::int32_t command, std::int32_t transaction) {
  return call(
      kBuiltins, "SendCommandTrans", [] { return std::int32_t{0}; }, command, transaction);
}

std::int32_t MethodBuiltins::SendTrans(std::int32_t command, std::int32_t transaction,
                                       const Ref<host::IMethodCharArray>& status) {
  return call(
      kBuiltins, "SendTrans",
      [&] {
        fillStatus(status);
        return std::int32_t{0};
      },
      command, transaction, status);
}

void MethodBuiltins::GetVariableId(const std::string& variable, std::int16_t& id) {
  call(
      kBuiltins, "GetVariableId",
      [&] {
        id = -1;
        if (items_) {
          Ref<host::IItem> item = items_->find(variable, 0);
          const auto& all = items_->items();
          for (std::size_t i = 0; item && i < all.size(); ++i)
            if (all[i] == item) id = static_cast<std::int16_t>(i);
        }
        return id;
      },
      variable);
}

std::string MethodBuiltins::GetDictionaryString(const std::string& text) {
  return call(
      kBuiltins, "GetDictionaryString", [&] { return defaultText(text); }, text);
}

void MethodBuiltins::SetLocals(const Ref<platform::Collection>& locals) {
  call(
      kBuiltins, "SetLocals", [&] { locals_ = locals; }, locals);
}

}  // namespace refhost
