#include "methods/body_support.h"

#include <algorithm>
#include <stdexcept>

#include "methods/catalogue.h"
#include "model/resolve.h"
#include "platform/collection.h"

namespace methods {
namespace {

// The last communication status while the device does not answer.
constexpr std::int32_t kNoAnswer = -3;

Ref<host::IItemRef> referenceAt(const Ref<platform::Collection>& list, std::int32_t position) {
  return list->Item(position).asObject().query<host::IItemRef>();
}

}  // namespace

BodyRun::BodyRun(const Run& run, std::span<const Local> locals) : run_(run) {
  slots_.reserve(locals.size());
  for (const Local& local : locals) {
    Slot& slot = slots_.emplace_back(Slot{&local, {}, 0, {}});
    if (local.kind == Local::Kind::Chars) {
      slot.chars = host::create<host::IMethodCharArray>();
      slot.chars->SetSize(local.size);
    }
  }
  builtins_ = run_.context.componentModel->CreateMethodContext(run_.obj, run_.name);
  builtinsEx_ = builtins_.query<host::IMethodBuiltinsEx>();
  for (Slot& slot : slots_) {
    if (slot.local->kind == Local::Kind::Integer) slot.integer = slot.local->size;
    if (slot.local->kind == Local::Kind::Identifiers)
      slot.identifiers.assign(static_cast<std::size_t>(slot.local->size), 0);
  }
}

BodyRun::Slot& BodyRun::slot(std::string_view name, Local::Kind kind) {
  for (Slot& slot : slots_)
    if (slot.local->name == name && slot.local->kind == kind) return slot;
  throw std::logic_error("method body has no such local: " + std::string(name));
}

const BodyRun::Slot& BodyRun::slot(std::string_view name, Local::Kind kind) const {
  return const_cast<BodyRun*>(this)->slot(name, kind);
}

const Ref<host::IMethodCharArray>& BodyRun::chars(std::string_view name) const {
  return slot(name, Local::Kind::Chars).chars;
}

std::int32_t& BodyRun::integer(std::string_view name) {
  return slot(name, Local::Kind::Integer).integer;
}

host::IdentifierList& BodyRun::identifiers(std::string_view name) {
  return slot(name, Local::Kind::Identifiers).identifiers;
}

// Abort handling

void BodyRun::abortTest() {
  platform::VariantBool aborting = platform::kFalse;
  builtins_->IsAborting(aborting);
  if (aborting == platform::kFalse || run_.inAbort != platform::kFalse) return;
  runAbortMethods();
  throw BodyReturns{};
}

void BodyRun::runAbortMethods() {
  const Ref<platform::Collection> list = builtins_->AbortMethods();
  for (std::int32_t position = 1; position <= list->Count(); ++position) {
    Ref<host::IItemRef> ref = referenceAt(list, position);
    run_.context.componentModel->Items()->Item(ref)->AsMethod();
    platform::VariantBool inAbort = platform::kTrue;
    executeBody(run_.context, ref->Name(), run_.obj, inAbort);
  }
  const Ref<platform::Collection> again = builtins_->AbortMethods();
  for (std::int32_t position = 1; position <= again->Count(); ++position)
    run_.context.kernel->FindMethod(referenceAt(again, position));
}

// Tested builtins

std::string BodyRun::text(const Prompt& prompt) {
  return prompt.fromLocal() ? chars(prompt.text())->Text() : std::string(prompt.text());
}

std::int32_t BodyRun::acknowledge(const Prompt& prompt, const host::IdentifierList& ids) {
  setLocals();
  std::int32_t code = builtins_->Acknowledge(text(prompt), ids);
  abortTest();
  return code;
}

void BodyRun::delay(std::int32_t seconds, const Prompt& prompt) {
  setLocals();
  builtins_->Delay(seconds, text(prompt), {});
  abortTest();
}

void BodyRun::displayResponseStatus(std::int32_t command, std::uint8_t responseCode) {
  builtins_->DisplayResponseStatus(command, responseCode);
  abortTest();
}

void BodyRun::getDevVarValue(const Prompt& prompt, const std::string& variable) {
  setLocals();
  std::int32_t code = 0;
  builtins_->GetDevVarValue(text(prompt), {}, variable, code);
  abortTest();
}

std::int32_t BodyRun::getLocalVarValue(const Prompt& prompt, std::int32_t& local) {
  setLocals();
  std::int32_t code = builtins_->GetLocalVarValue(text(prompt), {}, local);
  abortTest();
  return code;
}

std::int16_t BodyRun::getVariableId(const std::string& variable) {
  std::int16_t id = 0;
  builtins_->GetVariableId(variable, id);
  abortTest();
  return id;
}

void BodyRun::processAbort() {
  builtins_->ProcessAbort();
  abortTest();
}

void BodyRun::selectFromList(const Prompt& prompt, const Prompt& options, std::int32_t& choice) {
  setLocals();
  std::string promptText = text(prompt);
  std::string optionsText = text(options);
  builtins_->SelectFromList(promptText, {}, optionsText, choice);
  abortTest();
}

void BodyRun::send(std::int32_t command, std::string_view status) {
  builtins_->Send(command, chars(status));
  abortTest();
}

void BodyRun::sendCommandTrans(std::int32_t command, std::int32_t transaction) {
  builtins_->SendCommandTrans(command, transaction);
  abortTest();
}

void BodyRun::sendTrans(std::int32_t command, std::int32_t transaction, std::string_view status) {
  builtins_->SendTrans(command, transaction, chars(status));
  abortTest();
}

// Untested builtins

void BodyRun::addAbortMethod(const std::string& method) {
  platform::VariantBool success = platform::kFalse;
  builtins_->AddAbortMethod(method, success);
}

void BodyRun::removeAbortMethod(const std::string& method) {
  platform::VariantBool success = platform::kFalse;
  builtins_->RemoveAbortMethod(method, success);
}

void BodyRun::assignFloat(const std::string& variable, float value) {
  platform::VariantBool success = platform::kFalse;
  builtins_->AssignFloat(variable, value, success);
}

void BodyRun::assignInt(const std::string& variable, std::int32_t value) {
  platform::VariantBool success = platform::kFalse;
  builtins_->AssignInt(variable, value, success);
}

void BodyRun::assignLong(const std::string& variable, std::int32_t value) {
  platform::VariantBool success = platform::kFalse;
  builtins_->AssignLong(variable, value, success);
}

std::int32_t BodyRun::lastCommStatus() {
  return builtins_->LastCommStatus();
}

void BodyRun::statusHandling(std::span<const StatusAction> sequence) {
  for (const StatusAction& step : sequence) {
    switch (step.setting) {
      case StatusSetting::CommStatus:
        builtins_->SetCommStatusAction(step.mask, step.action);
        break;
      case StatusSetting::DeviceStatus:
        builtins_->SetDeviceStatusAction(step.mask, step.action);
        break;
      case StatusSetting::ResponseCode:
        builtins_->SetResponseCodeAction(step.action);
        break;
      case StatusSetting::NoDevice:
        builtins_->SetNoDeviceAction(step.action);
        break;
      case StatusSetting::XmtrCommStatus:
        builtins_->SetXmtrCommStatusAction(step.mask, step.action);
        break;
      case StatusSetting::XmtrDeviceStatus:
        builtins_->SetXmtrDeviceStatusAction(step.mask, step.action);
        break;
      case StatusSetting::XmtrResponseCode:
        builtins_->SetXmtrResponseCodeAction(step.action);
        break;
      case StatusSetting::XmtrNoDevice:
        builtins_->SetXmtrNoDeviceAction(step.action);
        break;
    }
  }
}

void BodyRun::getDictionaryString(std::string_view text, std::string_view local) {
  std::string translated = builtins_->GetDictionaryString(std::string(text));
  chars(local)->SetText(translated);
}

void BodyRun::setLocals() {
  Ref<platform::Collection> locals = platform::Collection::create();
  auto add = [&](Slot& slot) {
    std::string key(slot.local->name);
    switch (slot.local->kind) {
      case Local::Kind::Chars:
        locals->Add(platform::Variant::object(slot.chars), key);
        break;
      case Local::Kind::Integer:
        locals->Add(platform::Variant::i4ByRef(slot.integer), key);
        break;
      case Local::Kind::Identifiers:
        locals->Add(platform::Variant::i4ArrayByRef(slot.identifiers), key);
        break;
    }
  };
  if (allKeys_) {
    for (Slot& slot : slots_) add(slot);
  } else {
    for (std::string_view key : keys_) {
      auto match = [&](const Slot& s) { return s.local->name == key; };
      auto found = std::find_if(slots_.begin(), slots_.end(), match);
      if (found == slots_.end())
        throw std::logic_error("method body has no such local: " + std::string(key));
      add(*found);
    }
  }
  builtins_->SetLocals(locals);
}

std::uint8_t BodyRun::element(std::string_view local, std::int32_t index) {
  return chars(local)->Element(index);
}

std::string BodyRun::memberVariableName(std::string_view array, std::int16_t index,
                                        std::string_view member,
                                        const model::SourcePosition& elementPosition,
                                        const model::SourcePosition& memberPosition) {
  return model::resolveMemberVariableName(run_.context.kernel, run_.context.componentModel, array,
                                          index, member, elementPosition, memberPosition);
}

void BodyRun::waitForDevice(std::string_view status) {
  do {
    send(0, status);
    delay(2, kPleaseWait);
  } while (lastCommStatus() == kNoAnswer);
}

BodyRun::LocalsInView::LocalsInView(BodyRun& body, std::initializer_list<std::string_view> keys)
    : body_(body), saved_(body.keys_), savedAll_(body.allKeys_) {
  body_.keys_.assign(keys.begin(), keys.end());
  body_.allKeys_ = false;
}

BodyRun::LocalsInView::~LocalsInView() {
  body_.keys_ = saved_;
  body_.allKeys_ = savedAll_;
}

}  // namespace methods
