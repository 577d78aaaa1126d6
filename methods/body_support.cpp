#include "methods/body_support.h"

#include <utility>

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

const Ref<host::IMethodCharArray>& BodyRun::charsAt(std::size_t local) const {
  return slots_[local].chars;
}

std::int32_t& BodyRun::integerAt(std::size_t local) {
  return slots_[local].integer;
}

host::IdentifierList& BodyRun::identifiersAt(std::size_t local) {
  return slots_[local].identifiers;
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

std::string_view BodyRun::text(const Prompt& prompt, std::string& held) {
  if (!prompt.fromLocal()) return prompt.text();
  held = charsAt(prompt.local())->Text();
  return held;
}

std::int32_t BodyRun::acknowledge(const Prompt& prompt, const host::IdentifierList& ids) {
  setLocals();
  std::string held;
  std::int32_t code = builtins_->Acknowledge(text(prompt, held), ids);
  abortTest();
  return code;
}

void BodyRun::delay(std::int32_t seconds, const Prompt& prompt) {
  setLocals();
  std::string held;
  builtins_->Delay(seconds, text(prompt, held), {});
  abortTest();
}

void BodyRun::displayResponseStatus(std::int32_t command, std::uint8_t responseCode) {
  builtins_->DisplayResponseStatus(command, responseCode);
  abortTest();
}

void BodyRun::getDevVarValue(const Prompt& prompt, std::string_view variable) {
  setLocals();
  std::int32_t code = 0;
  std::string held;
  builtins_->GetDevVarValue(text(prompt, held), {}, variable, code);
  abortTest();
}

std::int32_t BodyRun::getLocalVarValue(const Prompt& prompt, std::int32_t& local) {
  setLocals();
  std::string held;
  std::int32_t code = builtins_->GetLocalVarValue(text(prompt, held), {}, local);
  abortTest();
  return code;
}

std::int16_t BodyRun::getVariableId(std::string_view variable) {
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
  std::string heldPrompt;
  std::string heldOptions;
  const std::string_view promptText = text(prompt, heldPrompt);
  const std::string_view optionsText = text(options, heldOptions);
  builtins_->SelectFromList(promptText, {}, optionsText, choice);
  abortTest();
}

void BodyRun::send(std::int32_t command, std::size_t status) {
  builtins_->Send(command, charsAt(status));
  abortTest();
}

void BodyRun::sendCommandTrans(std::int32_t command, std::int32_t transaction) {
  builtins_->SendCommandTrans(command, transaction);
  abortTest();
}

void BodyRun::sendTrans(std::int32_t command, std::int32_t transaction, std::size_t status) {
  builtins_->SendTrans(command, transaction, charsAt(status));
  abortTest();
}

// Untested builtins

void BodyRun::addAbortMethod(model::MethodName method) {
  platform::VariantBool success = platform::kFalse;
  builtins_->AddAbortMethod(method.text(), success);
}

void BodyRun::removeAbortMethod(model::MethodName method) {
  platform::VariantBool success = platform::kFalse;
  builtins_->RemoveAbortMethod(method.text(), success);
}

void BodyRun::assignFloat(std::string_view variable, float value) {
  platform::VariantBool success = platform::kFalse;
  builtins_->AssignFloat(variable, value, success);
}

void BodyRun::assignInt(model::VariableName variable, std::int32_t value) {
  platform::VariantBool success = platform::kFalse;
  builtins_->AssignInt(variable.text(), value, success);
}

void BodyRun::assignLong(model::VariableName variable, std::int32_t value) {
  platform::VariantBool success = platform::kFalse;
  builtins_->AssignLong(variable.text(), value, success);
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

void BodyRun::getDictionaryString(std::string_view text, std::size_t local) {
  std::string translated = builtins_->GetDictionaryString(text);
  charsAt(local)->SetText(translated);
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
  if (allInView_) {
    for (Slot& slot : slots_) add(slot);
  } else {
    for (std::size_t local : inView_) add(slots_[local]);
  }
  builtins_->SetLocals(locals);
}

std::uint8_t BodyRun::element(std::size_t local, std::int32_t index) {
  return charsAt(local)->Element(index);
}

std::string BodyRun::memberVariableName(model::ArrayName array, std::int16_t index,
                                        std::string_view member,
                                        const model::SourcePosition& elementPosition,
                                        const model::SourcePosition& memberPosition) {
  return model::resolveMemberVariableName(run_.context.kernel, run_.context.componentModel, array,
                                          index, member, elementPosition, memberPosition);
}

void BodyRun::waitForDevice(std::size_t status) {
  do {
    send(0, status);
    delay(2, kPleaseWait);
  } while (lastCommStatus() == kNoAnswer);
}

BodyRun::LocalsInView::LocalsInView(BodyRun& body, std::vector<std::size_t> locals)
    : body_(body), saved_(body.inView_), savedAll_(body.allInView_) {
  body_.inView_ = std::move(locals);
  body_.allInView_ = false;
}

BodyRun::LocalsInView::~LocalsInView() {
  body_.inView_ = saved_;
  body_.allInView_ = savedAll_;
}

}  // namespace methods
