#pragma once

// A method run as ddhost makes it: the driver's body with the reference host's builtins, whose
// person is a MethodDialog and whose device is a connected device; everything that happens is
// logged (text as it happens, JSON for --transcript).

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/describe.h"
#include "app/method_dialog.h"
#include "connection/connected_device.h"
#include "hostcomm/session_host.h"
#include "refhost/method_host.h"
#include "refhost/session.h"

namespace ddhost {

// The exit code of a run that ended by an abort.
inline constexpr int kExitAborted = 3;

// The languages of the device's texts, as --lang takes them.
inline const std::vector<std::string> kRunLanguages = {"en", "fr", "de", "kt", "it"};

// The events of a run in order, as JSON objects with an "event" member. Each is also written
// as text to `out` when given; the questions and answers only when the dialog does not show
// them itself.
class RunLog {
 public:
  RunLog(std::ostream* out, bool dialogueShown) : out_(out), dialogueShown_(dialogueShown) {}

  void add(Json event);
  const Json& events() const { return events_; }
  std::ostream* out() const { return out_; }

 private:
  std::ostream* out_;
  bool dialogueShown_;
  Json events_ = Json::array();
};

// The user's run ended by an abort that no further question can undo: a cancel while its abort
// methods ran stops the run at once.
class RunStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The host side of the builtins for ddhost: prompts in the chosen language with "%0" replaced by
// the variable's value (display format and unit), entries read by the variable's type and
// range, sends through the connected device (none: every send answers with zeros, as an
// offline host). Host-side work is never recorded.
class RunHost final : public refhost::MethodHost {
 public:
  RunHost(refhost::Session& session, connection::ConnectedDevice* device, MethodDialog& dialog,
          RunLog& log, std::string language, std::int32_t secret);

  void runStarted(const std::string& method) override;
  std::string dictionaryString(const std::string& text) override;
  bool acknowledge(const refhost::MethodPrompt& prompt) override;
  std::optional<std::int32_t> selectFromList(const refhost::MethodPrompt& prompt,
                                             const std::string& options) override;
  refhost::UserEntry devVarValue(const refhost::MethodPrompt& prompt,
                                 const std::string& variable) override;
  refhost::UserEntry localVarValue(const refhost::MethodPrompt& prompt,
                                   std::int32_t current) override;
  bool delay(std::int32_t seconds, const refhost::MethodPrompt& prompt) override;
  void displayResponseStatus(const std::string& method, std::int32_t command,
                             std::uint8_t responseCode) override;
  refhost::SendOutcome send(const std::string& method, std::int32_t command,
                            std::optional<std::int32_t> transaction) override;
  bool cancelRequested() override;
  void aborting(const std::string& method, const std::string& why) override;

  // Why the user's run turned to aborting; nothing while it has not.
  const std::optional<std::string>& abortReason() const { return abortReason_; }
  // Whether the body's own ProcessAbort gave up after a command the device refused or did not
  // answer (with no question to the person in between), rather than ending as it always does.
  bool gaveUpAfterFailure() const { return gaveUp_; }
  // The abort methods that ran, in order.
  const std::vector<std::string>& abortMethods() const { return abortMethods_; }
  // The values that writes the device accepted carried, the last of each variable, in the order
  // first written (an array member write carries its one element).
  const std::vector<std::pair<std::string, platform::Variant>>& written() const { return written_; }

  // A value as shown: its display format and unit in the run's language, "****" for the secret.
  std::string shown(const std::string& variable, const platform::Variant& value,
                    bool withUnit = true);

 private:
  std::string text(const refhost::MethodPrompt& prompt);
  std::string unitOf(const std::string& variable);
  bool cancelled(const std::string& method, const char* question);
  void answered() { lastSendFailed_ = false; }
  void noteWritten(const connection::Sent& sent);
  void refuseUnfilled(const std::string& method, std::int32_t command,
                      std::optional<std::int32_t> transaction);

  refhost::Session& session_;
  hostcomm::SessionHost codecHost_;
  connection::ConnectedDevice* device_;
  MethodDialog& dialog_;
  RunLog& log_;
  std::string language_;
  std::int32_t secret_;
  int runs_ = 0;
  int silentInARow_ = 0;
  int sends_ = 0;  // requests the run put on the wire
  bool lastSendFailed_ = false;
  bool gaveUp_ = false;
  std::optional<std::string> abortReason_;
  std::vector<std::string> abortMethods_;
  std::vector<std::pair<std::string, platform::Variant>> written_;
};

// How a run ended, and the exit code ddhost gives it: 0 the body ended normally (also through
// the abort methods it ends with by design), 3 it ended by an abort (the person's cancel, a
// fatal status, the body giving up after a refused command), 1 a host or transport failure.
struct RunEnding {
  int exitCode = 0;
  std::string ending;  // "normal", "aborted", "failed"
  std::string reason;  // why it aborted or failed; "" for a normal end
};

// Runs `method` as a user starts it, with `host` answering the builtins (installed on the
// session for the run and removed afterwards). Failures of the host or the link end the run
// (ending "failed"); an answers file that does not fit raises UsageError.
RunEnding runMethod(refhost::Session& session, const std::string& method, RunHost& host);

}  // namespace ddhost
