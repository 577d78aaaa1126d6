#pragma once

// What every method body shares: its locals, the builtin library of its run, the abort test
// after each tested builtin, prompts, status handling and the wait for a restarting device.
//
// A body declares its locals in DD order, opens a Body over them and then reads like the DD:
//
//   constexpr Local kLocals[] = {chars("status", 3), integer("rc"), integer("iCode")};
//
//   void some_reset(const Run& run, const Method&) {
//     Body<kLocals> body(run);  // arrays created and sized, builtin library obtained
//     body.statusHandling(kIgnoreStatusAndCommErrors);
//     body.integer<"rc">() = body.getLocalVarValue("Enter code", body.integer<"iCode">());
//     if (body.integer<"rc">() != 0) return;  // ends the run early on its own logic
//     body.addAbortMethod("meth_abort_reset");
//     body.assignLong("variable_array_main_index", 148);
//     body.sendTrans(145, 1);  // the send, then the abort test
//     body.waitForDevice();
//     body.processAbort();     // its abort test runs the abort methods and ends the body
//   }
//
// Locals are named at compile time: a name the body does not declare, or a local of another
// kind, does not compile; so do the names of variables and methods the body passes to the host.
// Tested builtins (acknowledge, delay, displayResponseStatus, getDevVarValue, getLocalVarValue,
// getVariableId, processAbort, selectFromList, send, sendCommandTrans, sendTrans) make the call
// and then the abort test. When the test finds the run aborting outside an abort method, it runs
// the abort methods and the body returns at once: the test throws BodyReturns, which only the
// body dispatcher catches. The user-interface calls (acknowledge, delay, selectFromList,
// getDevVarValue, getLocalVarValue) hand the locals to the host first (SetLocals: every
// declared local, or those a view names), then read a Prompt taken from a local. A text of the
// method is put into a local with getDictionaryString<"disp_string1">(text) and shown with
// textOf<"disp_string1">().

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/catalogue.h"
#include "methods/bodies.h"
#include "methods/catalogue.h"
#include "model/name.h"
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

// A body without locals.
inline constexpr std::array<Local, 0> kNoLocals{};

// The name of a local as a template argument: body.integer<"rc">().
template <std::size_t N>
struct LocalName {
  char text[N];
  consteval LocalName(const char (&name)[N]) { std::copy_n(name, N, text); }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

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

// How bodies write one device variable: command 145, whose transaction for variable_array_main
// writes the element that variable_array_main_index selects.
inline constexpr std::int32_t kWriteMemberOfVariableArray =
    commands::numberOf("write_member_of_variable_array");
inline constexpr std::int32_t kMainArrayTransaction =
    commands::transactionOf("variable_array_main").number;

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
  static Prompt ofLocal(std::size_t local) { return Prompt(local); }

  std::string_view text() const noexcept { return text_; }
  bool fromLocal() const noexcept { return fromLocal_; }
  std::size_t local() const noexcept { return local_; }

 private:
  explicit Prompt(std::size_t local) : fromLocal_(true), local_(local) {}
  std::string_view text_;
  bool fromLocal_ = false;
  std::size_t local_ = 0;
};

// A body's run: its locals by position, the builtin library and the shared steps. Bodies use it
// through Body<locals>, which names the locals.
class BodyRun {
 public:
  // The start of every body: creates and sizes the character arrays in declaration order, gets
  // the run's builtin library (and its second view), sets the integers the DD initialises.
  BodyRun(const Run& run, std::span<const Local> locals);
  BodyRun(const BodyRun&) = delete;
  BodyRun& operator=(const BodyRun&) = delete;

  const Run& run() const noexcept { return run_; }
  const Ref<host::IMethodBuiltins>& builtins() const noexcept { return builtins_; }

  // IsAborting; when aborting outside an abort method, runs the run's abort methods with
  // InAbort true and throws BodyReturns.
  void abortTest();

  // Tested builtins: the call, then the abort test. The user-interface ones call SetLocals
  // first. Codes that no body reads are dropped.
  std::int32_t acknowledge(const Prompt& prompt, const host::IdentifierList& ids = {});
  void delay(std::int32_t seconds, const Prompt& prompt);
  void displayResponseStatus(std::int32_t command, std::uint8_t responseCode);
  void getDevVarValue(const Prompt& prompt, std::string_view variable);
  std::int32_t getLocalVarValue(const Prompt& prompt, std::int32_t& local);
  std::int16_t getVariableId(std::string_view variable);
  void processAbort();
  void selectFromList(const Prompt& prompt, const Prompt& options, std::int32_t& choice);
  void sendCommandTrans(std::int32_t command, std::int32_t transaction);

  // Untested builtins; success flags are dropped. Variables named in the body are checked where
  // they are written; assignFloat takes the name a reference resolved to.
  void addAbortMethod(model::MethodName method);
  void removeAbortMethod(model::MethodName method);
  void assignFloat(std::string_view variable, float value);
  void assignInt(model::VariableName variable, std::int32_t value);
  void assignLong(model::VariableName variable, std::int32_t value);
  std::int32_t lastCommStatus();
  void statusHandling(std::span<const StatusAction> sequence);
  // SetLocals with a new collection of the locals in view (all, in declaration order, unless a
  // view narrows them).
  void setLocals();

  // array[index].member to the name of the variable it denotes, "!Nothing!" when it cannot be
  // resolved (reported at the given positions).
  std::string memberVariableName(model::ArrayName array, std::int16_t index,
                                 std::string_view member,
                                 const model::SourcePosition& elementPosition,
                                 const model::SourcePosition& memberPosition);

  // Narrows the locals handed to the host to some of them (in the given order) while it lives.
  class LocalsInView {
   public:
    LocalsInView(BodyRun& body, std::vector<std::size_t> locals);
    ~LocalsInView();
    LocalsInView(const LocalsInView&) = delete;
    LocalsInView& operator=(const LocalsInView&) = delete;

   private:
    BodyRun& body_;
    std::vector<std::size_t> saved_;
    bool savedAll_;
  };

 protected:
  // The locals by their position among the body's declarations.
  const Ref<host::IMethodCharArray>& charsAt(std::size_t local) const;
  std::int32_t& integerAt(std::size_t local);
  host::IdentifierList& identifiersAt(std::size_t local);

  // The builtins that name a character-array local, by its position.
  void send(std::int32_t command, std::size_t status);
  void sendTrans(std::int32_t command, std::int32_t transaction, std::size_t status);
  // GetDictionaryString of a multilingual text, stored (SetText) into a character-array local.
  void getDictionaryString(std::string_view text, std::size_t local);
  // Byte `index` of a character-array local (Element; the status array's byte 0 is the
  // response code).
  std::uint8_t element(std::size_t local, std::int32_t index);
  // The wait for a device that restarts: Send(0), SetLocals, Delay(2, kPleaseWait), each
  // tested, repeated while LastCommStatus is -3 (the device does not answer).
  void waitForDevice(std::size_t status);

 private:
  struct Slot {
    const Local* local;
    Ref<host::IMethodCharArray> chars;
    std::int32_t integer = 0;
    host::IdentifierList identifiers;
  };
  // The prompt's text: the literal itself, or the local's text (read from the host) kept in `held`.
  std::string_view text(const Prompt& prompt, std::string& held);
  void runAbortMethods();

  const Run& run_;
  std::vector<Slot> slots_;  // sized once: by-reference entries point into it
  Ref<host::IMethodBuiltins> builtins_;
  Ref<host::IMethodBuiltinsEx> builtinsEx_;
  std::vector<std::size_t> inView_;
  bool allInView_ = true;
};

// A body's run over its declared locals, which it names at compile time.
template <const auto& kLocals>
class Body : public BodyRun {
 public:
  explicit Body(const Run& run) : BodyRun(run, kLocals) {}

  // The live locals.
  template <LocalName name>
  const Ref<host::IMethodCharArray>& chars() const {
    return charsAt(at<name, Local::Kind::Chars>());
  }
  template <LocalName name>
  std::int32_t& integer() {
    return integerAt(at<name, Local::Kind::Integer>());
  }
  template <LocalName name>
  host::IdentifierList& identifiers() {
    return identifiersAt(at<name, Local::Kind::Identifiers>());
  }

  // The prompt held in a character-array local.
  template <LocalName name>
  static Prompt textOf() {
    return Prompt::ofLocal(at<name, Local::Kind::Chars>());
  }
  template <LocalName name>
  void getDictionaryString(std::string_view text) {
    BodyRun::getDictionaryString(text, at<name, Local::Kind::Chars>());
  }
  template <LocalName name>
  std::uint8_t element(std::int32_t index) {
    return BodyRun::element(at<name, Local::Kind::Chars>(), index);
  }

  // The sends and the wait, with the status array they fill.
  template <LocalName status = "status">
  void send(std::int32_t command) {
    BodyRun::send(command, at<status, Local::Kind::Chars>());
  }
  template <LocalName status = "status">
  void sendTrans(std::int32_t command, std::int32_t transaction) {
    BodyRun::sendTrans(command, transaction, at<status, Local::Kind::Chars>());
  }
  template <LocalName status = "status">
  void waitForDevice() {
    BodyRun::waitForDevice(at<status, Local::Kind::Chars>());
  }

  // Only these locals, in this order, are handed to the host while the view lives.
  template <LocalName... names>
  LocalsInView view() {
    return LocalsInView(*this, {at<names>()...});
  }

 private:
  template <LocalName name>
  static consteval std::size_t at() {
    for (std::size_t i = 0; i < std::size(kLocals); ++i)
      if (kLocals[i].name == name.view()) return i;
    throw "the body declares no local of this name";
  }
  template <LocalName name, Local::Kind kind>
  static consteval std::size_t at() {
    const std::size_t i = at<name>();
    if (kLocals[i].kind != kind) throw "the local is of another kind";
    return i;
  }
};

}  // namespace methods
