#pragma once

// Reference-host objects of methods and of method runs.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "refhost/item_objects.h"
#include "refhost/method_host.h"
#include "refhost/status_handling.h"

namespace refhost {

using platform::VariantBool;

// IMethodClassSet. Defaults: every Flag 0.
class MethodClassSet final : public platform::Object<host::IMethodClassSet>, public Traced {
 public:
  void SetFlag(std::int32_t index, VariantBool on) override {
    storeAt("IMethodClassSet", "SetFlag", flags_, index, on);
  }
  VariantBool Flag(std::int32_t index) override {
    return loadAt("IMethodClassSet", "Flag", flags_, index, VariantBool{0});
  }

  const std::map<std::int32_t, VariantBool>& flags() const noexcept { return flags_; }

 private:
  std::map<std::int32_t, VariantBool> flags_;
};

// IMethod and its IItem view. Defaults: Label "", Help "", Validity -1. ClassFlags is the
// method's own class set from creation on.
class Method final : public RegisteredItem<host::IMethod, Method> {
 public:
  Method() { clearAttributes(); }

  Ref<host::IMethodClassSet> ClassFlags() override {
    return call("IMethod", "ClassFlags", [&] { return classFlags_; });
  }
  void SetLabel(std::string_view text) override { store("IMethod", "SetLabel", label_, text); }
  std::string Label() override { return load("IMethod", "Label", label_, std::string()); }
  void SetHelp(std::string_view text) override { store("IMethod", "SetHelp", help_, text); }
  std::string Help() override { return load("IMethod", "Help", help_, std::string()); }
  VariantBool Validity() override {
    return load("IMethod", "Validity", validity_, platform::kTrue);
  }
  void SetValidity(VariantBool valid) override {
    store("IMethod", "SetValidity", validity_, valid);
  }

  void clearAttributes() override {
    classFlags_ = platform::make<MethodClassSet>();
    label_.reset();
    help_.reset();
    validity_.reset();
  }

  const Ref<host::IMethodClassSet>& classFlags() const noexcept { return classFlags_; }
  const std::optional<std::string>& label() const noexcept { return label_; }
  const std::optional<std::string>& help() const noexcept { return help_; }
  const std::optional<VariantBool>& validity() const noexcept { return validity_; }

 private:
  Ref<host::IMethodClassSet> classFlags_;
  std::optional<std::string> label_;
  std::optional<std::string> help_;
  std::optional<VariantBool> validity_;
};

// IMethodCharArray: a byte array of Size bytes, zero-filled when dimensioned. Text reads the
// bytes up to the first zero byte. SetText stores the text's bytes from position 0 and
// zero-fills the rest; a text longer than a dimensioned array is cut to its size (an array never
// dimensioned takes the whole text). Element / SetElement outside the array raise.
class MethodCharArray final : public platform::Object<host::IMethodCharArray>, public Traced {
 public:
  void SetSize(std::int32_t count) override;
  std::int32_t Size() override;
  std::string Text() override;
  void SetText(std::string_view text) override;
  std::uint8_t Element(std::int32_t index) override;
  void SetElement(std::int32_t index, std::uint8_t value) override;

  const std::vector<std::uint8_t>& bytes() const noexcept { return bytes_; }
  std::string text() const;
  void setText(std::string_view text);
  void setElement(std::int32_t index, std::uint8_t value);

 private:
  std::vector<std::uint8_t> bytes_;
  bool dimensioned_ = false;
};

class ItemCollection;

// What the host answers in the method runs of one component model, scripted by a test (the
// component model's MethodHost unless another is installed). Every builtin library the
// component model creates takes its answers from the same queues, in call order, so a run and
// the abort methods it starts share one script; an empty queue gives the default answer of
// MethodBuiltins.
struct MethodScript {
  // The reply to one send (Send, SendTrans, SendCommandTrans): the status bytes written into
  // the status array (as far as it is dimensioned) and the run's LastCommStatus from then on.
  using Reply = SendOutcome;
  // One user entry: the code the builtin returns and the value entered, if any. GetLocalVarValue
  // stores the value into the local; GetDevVarValue makes it the named variable's value.
  struct Entry {
    std::int32_t code = 0;
    std::optional<Variant> value;
  };
  // The run in which the count-th call (1-based, over all runs) of builtin `op` is made turns to
  // aborting once that call has returned, as if the host had found the exchange fatal or the
  // user had cancelled.
  struct AbortAfter {
    std::string op;
    int count = 1;
  };

  std::deque<std::int32_t> choices;  // SelectFromList
  std::deque<Entry> localValues;     // GetLocalVarValue
  std::deque<Entry> devValues;       // GetDevVarValue
  std::deque<Reply> replies;         // the sends, all three forms
  std::vector<AbortAfter> aborts;
  // A run of the named method starts with these methods in its abort-method list.
  std::map<std::string, std::vector<std::string>> initialAbortMethods;

  // Calls made so far of each builtin, over all runs.
  std::map<std::string, int, std::less<>> calls;
};

// The MethodHost that answers from a MethodScript, with the defaults documented at
// MethodBuiltins when its queues are empty.
std::shared_ptr<MethodHost> scriptedMethodHost(std::shared_ptr<MethodScript> script);

// The builtin library of one method run (IMethodBuiltins, with its IMethodBuiltinsEx view).
// It keeps the run's state: the abort state, the abort-method list (empty at first;
// AddAbortMethod appends a method reference, RemoveAbortMethod removes the first with that
// name), the status handling (StatusHandling: after every send it decides whether the outcome
// aborts the run), LastCommStatus (0 until a send) and the locals last handed over. The
// assignments set the named registered variable's current value (r4 for AssignFloat, i4 for
// AssignInt and AssignLong) with success -1, or 0 when no such variable is registered;
// GetVariableId gives the variable's 0-based position among the registered items (-1 if none).
// ProcessAbort and a cancelled user-interface call turn the run to aborting.
//
// The person and the device are the MethodHost's. The scripted host's defaults (an unattended
// host): Acknowledge, GetLocalVarValue and the sends 0; SelectFromList the last option (an
// unattended host ends a menu loop rather than repeat it); GetDevVarValue code 0; a send fills
// the status array with zeros; GetDictionaryString the default text (up to the first language
// tag such as "|de|"). A MethodScript overrides these answers while it has answers queued.
class MethodBuiltins final
    : public platform::Object<host::IMethodBuiltins, host::IMethodBuiltinsEx>,
      public Traced {
 public:
  // Without a host, the answers come from `script` (the defaults without one either).
  MethodBuiltins(Ref<ItemCollection> items, Ref<host::IMethod> method, std::string name,
                 std::shared_ptr<MethodScript> script = nullptr,
                 std::shared_ptr<MethodHost> host = nullptr);

  std::int32_t LastCommStatus() override;
  void IsAborting(VariantBool& aborting) override;
  Ref<platform::Collection> AbortMethods() override;
  void SetCommStatusAction(std::int32_t mask, std::int32_t action) override;
  void SetDeviceStatusAction(std::int32_t mask, std::int32_t action) override;
  void SetResponseCodeAction(std::int32_t action) override;
  void SetNoDeviceAction(std::int32_t action) override;
  void SetXmtrCommStatusAction(std::int32_t mask, std::int32_t action) override;
  void SetXmtrDeviceStatusAction(std::int32_t mask, std::int32_t action) override;
  void SetXmtrResponseCodeAction(std::int32_t action) override;
  void SetXmtrNoDeviceAction(std::int32_t action) override;
  std::int32_t Acknowledge(std::string_view prompt, const host::IdentifierList& ids) override;
  void AddAbortMethod(std::string_view method, VariantBool& success) override;
  void AssignFloat(std::string_view variable, float value, VariantBool& success) override;
  void AssignInt(std::string_view variable, std::int32_t value, VariantBool& success) override;
  void Delay(std::int32_t seconds, std::string_view prompt,
             const host::IdentifierList& ids) override;
  void DisplayResponseStatus(std::int32_t command, std::uint8_t responseCode) override;
  void GetDevVarValue(std::string_view prompt, const host::IdentifierList& ids,
                      std::string_view variable, std::int32_t& code) override;
  std::int32_t GetLocalVarValue(std::string_view prompt, const host::IdentifierList& ids,
                                std::int32_t& local) override;
  void AssignLong(std::string_view variable, std::int32_t value, VariantBool& success) override;
  void ProcessAbort() override;
  void RemoveAbortMethod(std::string_view method, VariantBool& success) override;
  void SelectFromList(std::string_view prompt, const host::IdentifierList& ids,
                      std::string_view options, std::int32_t& choice) override;
  std::int32_t Send(std::int32_t command, const Ref<host::IMethodCharArray>& status) override;
  std::int32_t SendCommandTrans(std::int32_t command, std::int32_t transaction) override;
  std::int32_t SendTrans(std::int32_t command, std::int32_t transaction,
                         const Ref<host::IMethodCharArray>& status) override;
  void GetVariableId(std::string_view variable, std::int16_t& id) override;
  std::string GetDictionaryString(std::string_view text) override;
  void SetLocals(const Ref<platform::Collection>& locals) override;

  // Host side.
  const Ref<host::IMethod>& method() const noexcept { return method_; }
  const std::string& name() const noexcept { return name_; }
  bool aborting() const noexcept { return aborting_; }
  // Why the run turned to aborting ("" while it has not).
  const std::string& abortReason() const noexcept { return abortReason_; }
  void setAborting(bool on) noexcept { aborting_ = on; }
  void setLastCommStatus(std::int32_t status) noexcept { lastCommStatus_ = status; }
  const Ref<platform::Collection>& abortMethods() const noexcept { return abortMethods_; }
  const Ref<platform::Collection>& locals() const noexcept { return locals_; }

 private:
  // Runs one builtin call through the recorder and counts it for the script.
  template <class F, class... A>
  decltype(auto) builtin(const char* op, F&& body, const A&... args);
  void counted(const char* op);
  VariantBool assign(std::string_view variable, Variant value);
  std::int32_t send(std::int32_t command, std::optional<std::int32_t> transaction,
                    const Ref<host::IMethodCharArray>& status);
  MethodPrompt prompt(std::string_view text, const host::IdentifierList& ids) const;
  void abort(const std::string& why);

  Ref<ItemCollection> items_;
  Ref<host::IMethod> method_;
  std::string name_;
  bool aborting_ = false;
  std::string abortReason_;
  std::int32_t lastCommStatus_ = 0;
  Ref<platform::Collection> abortMethods_;
  Ref<platform::Collection> locals_;
  std::shared_ptr<MethodScript> script_;
  std::shared_ptr<MethodHost> host_;
  StatusHandling statusHandling_;
};

// The default text of a multilingual text: everything before the first "|xx|" language tag.
std::string defaultText(const std::string& text);

}  // namespace refhost
