#pragma once

// What every method body shares: its locals, the builtin library of its run, the abort test
// after each tested builtin, prompts, status handling and the wait for a restarting device.
//
// A body declares its locals in DD order, opens a BodyRun and then reads like the DD:
//
//   void some_reset(const Run& run) {
//     static constexpr Local kLocals[] = {chars("status", 3), integer("rc"), integer("iCode")};
//     BodyRun body(run, kLocals);  // arrays created and sized, builtin library obtained
//     body.statusHandling(kIgnoreStatusAndCommErrors);
//     body.integer("rc") = body.getLocalVarValue("Enter code", body.integer("iCode"));
//     if (body.integer("rc") != 0) return;  // ends the run early on its own logic
//     body.addAbortMethod("meth_abort_reset");
//     body.assignLong("variable_array_main_index", 148);
//     body.sendTrans(145, 1);  // the send, then the abort test
//     body.waitForDevice();
//     body.processAbort();     // its abort test runs the abort methods and ends the body
//   }
//
// Tested builtins (acknowledge, delay, displayResponseStatus, getDevVarValue, getLocalVarValue,
// getVariableId, processAbort, selectFromList, send, sendCommandTrans, sendTrans) make the call
// and then the abort test. When the test finds the run aborting outside an abort method, it runs
// the abort methods and the body returns at once: the test throws BodyReturns, which only the
// body dispatcher catches. The user-interface calls (acknowledge, delay, selectFromList,
// getDevVarValue, getLocalVarValue) hand the locals to the host first (SetLocals: every
// declared local, or those a LocalsInView names), then read a Prompt taken from a local. A text
// of the method is put into a local with getDictionaryString(text, "disp_string1") and shown
// with textOf("disp_string1").

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "methods/bodies.h"
#include "model/reference_error.h"

namespace methods {

using host::Ref;

// A local of a body as the DD declares it.
struct Local {
  enum class Kind { Chars, Integer, Identifiers };
  std::string_view name;
  Kind kind;
  std::int32_t size;  // Chars: bytes; Integer: initial value; Identifiers: entries
};

constexpr Local chars(std::string_view name, std::int32_t size) {
  return {name, Local::Kind::Chars, size};
}
constexpr Local integer(std::string_view name, std::int32_t initial = 0) {
  return {name, Local::Kind::Integer, initial};
}
constexpr Local identifiers(std::string_view name, std::int32_t entries = 1) {
  return {name, Local::Kind::Identifiers, entries};
}

// How the host is to treat the status that comes back with a reply: one setting call.
enum class StatusSetting {
  CommStatus,
  DeviceStatus,
  ResponseCode,
  NoDevice,
  XmtrCommStatus,
  XmtrDeviceStatus,
  XmtrResponseCode,
  XmtrNoDevice,
};
inline constexpr std::int32_t kIgnore = 0;
inline constexpr std::int32_t kAbort = 1;
struct StatusAction {
  StatusSetting setting;
  std::int32_t mask;  // unused by the settings that take no mask
  std::int32_t action;
};

// The status-handling sequences the bodies set, named by what they do. Every setting
// comes with its transmitter twin.
// Response codes and device status ignored.
inline constexpr StatusAction kIgnoreStatus[] = {
    {StatusSetting::ResponseCode, 0, kIgnore},
    {StatusSetting::DeviceStatus, 0xFF, kIgnore},
    {StatusSetting::XmtrDeviceStatus, 0xFF, kIgnore},
    {StatusSetting::XmtrResponseCode, 0, kIgnore},
};
// The same four settings, the two response-code settings first.
inline constexpr StatusAction kIgnoreStatusResponseCodesFirst[] = {
    {StatusSetting::ResponseCode, 0, kIgnore},
    {StatusSetting::XmtrResponseCode, 0, kIgnore},
    {StatusSetting::DeviceStatus, 0xFF, kIgnore},
    {StatusSetting::XmtrDeviceStatus, 0xFF, kIgnore},
};
// Response codes, device status and communication errors ignored.
inline constexpr StatusAction kIgnoreStatusAndCommErrors[] = {
    {StatusSetting::ResponseCode, 0, kIgnore},
    {StatusSetting::DeviceStatus, 0xFF, kIgnore},
    {StatusSetting::CommStatus, 0x7F, kIgnore},
    {StatusSetting::XmtrCommStatus, 0x7F, kIgnore},
    {StatusSetting::XmtrDeviceStatus, 0xFF, kIgnore},
    {StatusSetting::XmtrResponseCode, 0, kIgnore},
};
// Communication errors and a missing device abort; response codes and device status ignored.
inline constexpr StatusAction kAbortOnCommErrors[] = {
    {StatusSetting::CommStatus, 0x7F, kAbort},
    {StatusSetting::ResponseCode, 0, kIgnore},
    {StatusSetting::DeviceStatus, 0xFF, kIgnore},
    {StatusSetting::CommStatus, 0xFF, kAbort},
    {StatusSetting::NoDevice, 0, kAbort},
    {StatusSetting::XmtrCommStatus, 0x7F, kAbort},
    {StatusSetting::XmtrDeviceStatus, 0xFF, kIgnore},
    {StatusSetting::XmtrResponseCode, 0, kIgnore},
    {StatusSetting::XmtrCommStatus, 0xFF, kAbort},
    {StatusSetting::XmtrNoDevice, 0, kAbort},
};

// How bodies write one device variable: command 145, whose transaction 1 writes the element of
// variable_array_main that variable_array_main_index selects.
inline constexpr std::int32_t kWriteMemberOfVariableArray = 145;
inline constexpr std::int32_t kMainArrayTransaction = 1;

// Response code 0 in byte 0 of a status array: the command succeeded.
inline constexpr std::uint8_t kSuccess = 0;

// The literal prompt of the wait for a restarting device.
inline constexpr std::string_view kPleaseWait = "Please wait|de|Bitte warten";

// Thrown by the abort test once the abort methods have run: the body returns.
struct BodyReturns {};

// A prompt or option list: a literal text, or the text of a character-array local, read (Text)
// when the builtin is called.
class Prompt {
 public:
  Prompt(const char* literal) : text_(literal) {}
  Prompt(std::string_view literal) : text_(literal) {}
  static Prompt textOf(std::string_view local) { return Prompt(local, true); }

  std::string_view text() const noexcept { return text_; }
  bool fromLocal() const noexcept { return fromLocal_; }

 private:
  Prompt(std::string_view text, bool fromLocal) : text_(text), fromLocal_(fromLocal) {}
  std::string_view text_;
  bool fromLocal_ = false;
};

// The prompt held in a character-array local ("disp_string1").
inline Prompt textOf(std::string_view local) {
  return Prompt::textOf(local);
}

class BodyRun {
 public:
  // The start of every body: creates and sizes the character arrays in declaration order, gets
  // the run's builtin library (and its second view), sets the integers the DD initialises.
  BodyRun(const Run& run, std::span<const Local> locals = {});
  BodyRun(const BodyRun&) = delete;
  BodyRun& operator=(const BodyRun&) = delete;

  const Run& run() const noexcept { return run_; }
  const Ref<host::IMethodBuiltins>& builtins() const noexcept { return builtins_; }

  // The live locals, by DD name.
  const Ref<host::IMethodCharArray>& chars(std::string_view name) const;
  std::int32_t& integer(std::string_view name);
  host::IdentifierList& identifiers(std::string_view name);

  // IsAborting; when aborting outside an abort method, runs the run's abort methods with
  // InAbort true and throws BodyReturns.
  void abortTest();

  // Tested builtins: the call, then the abort test. The user-interface ones call SetLocals
  // first. Codes that no body reads are dropped.
  std::int32_t acknowledge(const Prompt& prompt, const host::IdentifierList& ids = {});
  void delay(std::int32_t seconds, const Prompt& prompt);
  void displayResponseStatus(std::int32_t command, std::uint8_t responseCode);
  void getDevVarValue(const Prompt& prompt, const std::string& variable);
  std::int32_t getLocalVarValue(const Prompt& prompt, std::int32_t& local);
  std::int16_t getVariableId(const std::string& variable);
  void processAbort();
  void selectFromList(const Prompt& prompt, const Prompt& options, std::int32_t& choice);
  void send(std::int32_t command, std::string_view status = "status");
  void sendCommandTrans(std::int32_t command, std::int32_t transaction);
  void sendTrans(std::int32_t command, std::int32_t transaction,
                 std::string_view status = "status");

  // Untested builtins; success flags are dropped.
  void addAbortMethod(const std::string& method);
  void removeAbortMethod(const std::string& method);
  void assignFloat(const std::string& variable, float value);
  void assignInt(const std::string& variable, std::int32_t value);
  void assignLong(const std::string& variable, std::int32_t value);
  std::int32_t lastCommStatus();
  void statusHandling(std::span<const StatusAction> sequence);
  // GetDictionaryString of a multilingual text, stored (SetText) into a character-array local.
  void getDictionaryString(std::string_view text, std::string_view local);
  // SetLocals with a new collection of the locals in view (all, in declaration order, unless a
  // LocalsInView narrows them).
  void setLocals();

  // Byte `index` of a character-array local (Element; the status array's byte 0 is the
  // response code).
  std::uint8_t element(std::string_view local, std::int32_t index);

  // array[index].member to the name of the variable it denotes, "!Nothing!" when it cannot be
  // resolved (reported at the given positions).
  std::string memberVariableName(std::string_view array, std::int16_t index,
                                 std::string_view member,
                                 const model::SourcePosition& elementPosition,
                                 const model::SourcePosition& memberPosition);

  // The wait for a device that restarts: Send(0), SetLocals, Delay(2, kPleaseWait), each
  // tested, repeated while LastCommStatus is -3 (the device does not answer).
  void waitForDevice(std::string_view status = "status");

  // Narrows the locals handed to the host to `keys` (in this order) while it lives.
  class LocalsInView {
   public:
    LocalsInView(BodyRun& body, std::initializer_list<std::string_view> keys);
    ~LocalsInView();
    LocalsInView(const LocalsInView&) = delete;
    LocalsInView& operator=(const LocalsInView&) = delete;

   private:
    BodyRun& body_;
    std::vector<std::string_view> saved_;
    bool savedAll_;
  };

 private:
  struct Slot {
    const Local* local;
    Ref<host::IMethodCharArray> chars;
    std::int32_t integer = 0;
    host::IdentifierList identifiers;
  };
  Slot& slot(std::string_view name, Local::Kind kind);
  const Slot& slot(std::string_view name, Local::Kind kind) const;
  std::string text(const Prompt& prompt);
  void runAbortMethods();

  const Run& run_;
  std::vector<Slot> slots_;  // sized once: by-reference entries point into it
  Ref<host::IMethodBuiltins> builtins_;
  Ref<host::IMethodBuiltinsEx> builtinsEx_;
  std::vector<std::string_view> keys_;
  bool allKeys_ = true;
};

}  // namespace methods
