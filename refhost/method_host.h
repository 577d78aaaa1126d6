#pragma once

// What the builtins of a method run ask of the host application beyond its objects: a person
// to show prompts to and take answers from, and a device to send commands to. The reference
// host's builtin library keeps the run's own state (abort state, abort-method list, status
// handling, locals) and hands these requests to a MethodHost: the scripted one of the tests, or
// a host application's (ddhost answers from a terminal or an answers file and sends to a
// connected device).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/variant.h"

namespace refhost {

// LastCommStatus after a send: 0 when the device replied, kNoDevice when it stayed silent; a
// reply that flags a communication error leaves its communication-status byte (0x80 and up).
inline constexpr std::int32_t kCommReply = 0;
inline constexpr std::int32_t kNoDevice = -3;
inline constexpr std::int32_t kCommErrorFlag = 0x80;

// What a send brings back, as the builtins hand it to the body: the bytes of its status array
// (response code, device status, third byte 0) and the run's LastCommStatus from then on.
// A device that stays silent, or flags a communication error, leaves kCommErrorFlag (alone, or
// with the error bits) in byte 0, so that no body mistakes it for a success.
struct SendOutcome {
  std::array<std::uint8_t, 3> status{};
  std::int32_t commStatus = kCommReply;

  bool noDevice() const { return commStatus == kNoDevice; }
  bool commError() const { return commStatus >= kCommErrorFlag; }
  bool replied() const { return !noDevice() && !commError(); }
  std::uint8_t responseCode() const { return replied() ? status[0] : 0; }
  std::uint8_t deviceStatus() const { return replied() ? status[1] : 0; }
  std::uint8_t commStatusByte() const {
    return commError() ? static_cast<std::uint8_t>(commStatus) : 0;
  }
};

// A prompt as a body hands it over: its text (a language's part when the body translated it,
// else the whole multilingual text), and the variables whose values stand for %0, %1, ... (the
// identifier list's entries; "" for an identifier that names no variable).
struct MethodPrompt {
  std::string method;  // the method whose run shows it
  std::string text;
  std::vector<std::string> variables;
};

// A person's answer to a value entry: the code the builtin returns (0 when a value was entered)
// and the value, if any. `cancelled` turns the run to aborting.
struct UserEntry {
  std::int32_t code = 0;
  std::optional<platform::Variant> value;
  bool cancelled = false;
};

// The code a cancelled user-interface builtin returns.
inline constexpr std::int32_t kCancelled = -2;

class MethodHost {
 public:
  virtual ~MethodHost() = default;

  // A run of the method starts (CreateMethodContext): the user's, or an abort method's.
  virtual void runStarted(const std::string& /*method*/) {}

  // The part of a multilingual text in the host's language.
  virtual std::string dictionaryString(const std::string& text) = 0;

  // The person. false / nullopt: the person cancelled.
  virtual bool acknowledge(const MethodPrompt& prompt) = 0;
  // The 0-based position of the ";"-separated option picked.
  virtual std::optional<std::int32_t> selectFromList(const MethodPrompt& prompt,
                                                     const std::string& options) = 0;
  // A new value for a device variable, to be assigned by the builtin.
  virtual UserEntry devVarValue(const MethodPrompt& prompt, const std::string& variable) = 0;
  // A value for a 32-bit integer local of the body.
  virtual UserEntry localVarValue(const MethodPrompt& prompt, std::int32_t current) = 0;
  // Shows the prompt for the time given; false when the person cancelled meanwhile.
  virtual bool delay(std::int32_t seconds, const MethodPrompt& prompt) = 0;
  virtual void displayResponseStatus(const std::string& method, std::int32_t command,
                                     std::uint8_t responseCode) = 0;

  // The device: one transaction of a command (its first when none is given), sent with the
  // host's current values; the reply's values stored as the host stores replies. A failure of
  // the host or the link (not a silent device) raises.
  virtual SendOutcome send(const std::string& method, std::int32_t command,
                           std::optional<std::int32_t> transaction) = 0;

  // Whether the person asked to cancel outside a question (while the host sent); asked after
  // every send, a true answer turns the run to aborting.
  virtual bool cancelRequested() { return false; }

  // The run turned to aborting, and why ("ProcessAbort", "cancelled by the user", the fatal
  // status); called once per run.
  virtual void aborting(const std::string& /*method*/, const std::string& /*why*/) {}
};

}  // namespace refhost
