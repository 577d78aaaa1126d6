#include "app/method_run.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "app/compute.h"
#include "app/errors.h"
#include "app/value_text.h"
#include "connection/dependencies.h"
#include "connection/errors.h"
#include "connection/method_send.h"
#include "connection/transactions.h"
#include "connection/value_input.h"
#include "hart/status.h"
#include "refhost/recorder.h"

namespace ddhost {
namespace {

using refhost::CallRecorder;
using refhost::MethodPrompt;
using refhost::SendOutcome;
using refhost::UserEntry;

// A device that leaves this many sends in a row unanswered is gone: the waiting loops would
// spin for ever, so the run fails instead.
constexpr int kSilentSendsLimit = 10;

std::vector<std::string> splitOptions(const std::string& options) {
  std::vector<std::string> out(1);
  for (char c : options) {
    if (c == ';')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

platform::Variant wholeNumber(const std::string& typed) {
  const std::string text = trimmed(typed);
  std::int32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw connection::InputError("a whole number is asked for");
  return platform::Variant::i4(number);
}

// The line a logged event reads as.
std::string eventText(const Json& e) {
  const std::string kind = e.at("event");
  const std::string method = e.value("method", "");
  if (kind == "run")
    return e.at("abort_method").get<bool>() ? "abort method " + method + " runs" : "run " + method;
  if (kind == "acknowledge")
    return method + ": " + e.at("prompt").get<std::string>() + "\n  -> " +
           e.at("answer").get<std::string>();
  if (kind == "choice") {
    std::string line = method + ": " + e.at("prompt").get<std::string>() + "\n ";
    int n = 0;
    for (const Json& option : e.at("options"))
      line += " " + std::to_string(++n) + ") " + option.get<std::string>();
    return line + "\n  -> " +
           (e.at("answer").is_null() ? std::string("cancel")
                                     : std::to_string(e.at("answer").get<int>()) + " " +
                                           e.at("option").get<std::string>());
  }
  if (kind == "value") {
    std::string line = method + ": " + e.at("prompt").get<std::string>();
    if (e.contains("variable")) line += "\n  " + e.at("variable").get<std::string>();
    if (e.contains("current")) line += ", now " + e.at("current").get<std::string>();
    return line + "\n  -> " +
           (e.at("answer").is_null() ? std::string("cancel") : e.at("answer").get<std::string>());
  }
  if (kind == "wait")
    return method + ": " + e.at("text").get<std::string>() + "  (" +
           std::to_string(e.at("seconds").get<int>()) + " s)" +
           (e.value("cancelled", false) ? "\n  -> cancel" : "");
  if (kind == "response_status")
    return method + ": command " + std::to_string(e.at("command").get<int>()) + ": " +
           e.at("text").get<std::string>();
  if (kind == "send") {
    std::string line = method + ": sent command " + std::to_string(e.at("command").get<int>()) +
                       " " + e.at("name").get<std::string>();
    if (!e.at("transaction").is_null())
      line += " transaction " + std::to_string(e.at("transaction").get<int>());
    if (e.contains("problem")) return line + ": " + e.at("problem").get<std::string>();
    return line + ": response " + std::to_string(e.at("response_code").get<int>()) + " " +
           e.at("response").get<std::string>() +
           "; device status: " + e.at("device_status").get<std::string>();
  }
  if (kind == "abort") return method + ": aborting (" + e.at("reason").get<std::string>() + ")";
  if (kind == "note") return method + ": " + e.at("text").get<std::string>();
  return e.dump();
}

bool isDialogue(const std::string& kind) {
  return kind == "acknowledge" || kind == "choice" || kind == "value" || kind == "wait" ||
         kind == "response_status";
}

}  // namespace

void RunLog::add(Json event) {
  if (out_ && !(dialogueShown_ && isDialogue(event.at("event"))))
    *out_ << eventText(event) << "\n" << std::flush;
  events_.push_back(std::move(event));
}

RunHost::RunHost(refhost::Session& session, connection::ConnectedDevice* device,
                 MethodDialog& dialog, RunLog& log, std::string language, std::int32_t secret)
    : session_(session),
      codecHost_(session),
      device_(device),
      dialog_(dialog),
      log_(log),
      language_(language.empty() ? "en" : std::move(language)),
      secret_(secret) {}

std::string RunHost::shown(const std::string& variable, const platform::Variant& value,
                           bool withUnit) {
  CallRecorder::Pause pause;
  if (value.isNumeric() && value.toDouble() == secret_) return kHiddenValue;
  const host::Ref<host::IItem> item = session_.findItem(variable, host::ItemKind::Variable);
  const auto* own = item ? refhost::impl<refhost::Variable>(item->AsVariable()) : nullptr;
  if (!own) return value.describe();
  computeItem(session_, item);
  const std::string unit = withUnit ? unitOf(variable) : std::string();
  return shownValue(*own, value, language_) + (unit.empty() ? "" : " " + unit);
}

std::string RunHost::unitOf(const std::string& variable) {
  CallRecorder::Pause pause;
  return unitText(session_, variable, language_);
}

std::string RunHost::text(const MethodPrompt& prompt) {
  std::string out = inLanguage(prompt.text, language_);
  for (std::size_t i = prompt.variables.size(); i-- > 0;) {
    const std::string marker = "%" + std::to_string(i);
    const std::string& variable = prompt.variables[i];
    std::string value = "?";
    std::string unit;
    if (!variable.empty()) {
      const platform::Variant current = session_.value(variable);
      value = shown(variable, current, false);
      if (value != kHiddenValue) unit = unitOf(variable);
    }
    for (std::size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at)) {
      // A prompt that names the unit itself after the value ("%0 mA") keeps it once.
      const bool named =
          !unit.empty() && out.compare(at + marker.size(), unit.size() + 1, " " + unit) == 0;
      const std::string replacement = named || unit.empty() ? value : value + " " + unit;
      out.replace(at, marker.size(), replacement);
      at += replacement.size();
    }
  }
  return out;
}

bool RunHost::cancelled(const std::string& method, const char* question) {
  // Once the abort methods run, a cancel has nothing left to abort: it stops the run.
  if (abortReason_ && runs_ > 1)
    throw RunStopped(std::string("stopped by the user at ") + question + " of " + method +
                     " while the abort methods ran");
  return true;
}

void RunHost::runStarted(const std::string& method) {
  const bool abortMethod = runs_++ > 0;
  if (abortMethod) abortMethods_.push_back(method);
  log_.add({{"event", "run"}, {"method", method}, {"abort_method", abortMethod}});
}

std::string RunHost::dictionaryString(const std::string& text) {
  return inLanguage(text, language_);
}

bool RunHost::acknowledge(const MethodPrompt& prompt) {
  const std::string shownText = text(prompt);
  const bool ok = dialog_.acknowledge(prompt.method, shownText);
  log_.add({{"event", "acknowledge"},
            {"method", prompt.method},
            {"prompt", shownText},
            {"answer", ok ? "acknowledge" : "cancel"}});
  if (!ok) return !cancelled(prompt.method, "an acknowledgement");
  answered();
  return true;
}

std::optional<std::int32_t> RunHost::selectFromList(const MethodPrompt& prompt,
                                                    const std::string& options) {
  const std::string shownText = text(prompt);
  const std::vector<std::string> list = splitOptions(inLanguage(options, language_));
  const std::optional<int> picked = dialog_.choose(prompt.method, shownText, list);
  Json options_ = Json::array();
  for (const std::string& option : list) options_.push_back(option);
  log_.add({{"event", "choice"},
            {"method", prompt.method},
            {"prompt", shownText},
            {"options", options_},
            {"answer", picked ? Json(*picked + 1) : Json(nullptr)},
            {"option", picked ? Json(list.at(static_cast<std::size_t>(*picked))) : Json(nullptr)}});
  if (!picked) {
    cancelled(prompt.method, "a choice");
    return std::nullopt;
  }
  answered();
  return *picked;
}

UserEntry RunHost::devVarValue(const MethodPrompt& prompt, const std::string& variable) {
  const std::string shownText = text(prompt);
  Json event = {{"event", "value"}, {"method", prompt.method}, {"prompt", shownText}};
  if (!session_.findItem(variable, host::ItemKind::Variable)) {
    // The body named no variable (an unresolved reference): there is nothing to enter.
    event["variable"] = variable;
    event["answer"] = nullptr;
    log_.add(std::move(event));
    log_.add({{"event", "note"},
              {"method", prompt.method},
              {"text", "no variable named '" + variable + "' to enter a value for"}});
    return UserEntry{-1, std::nullopt, false};
  }
  ValueQuestion question;
  question.prompt = shownText;
  {
    CallRecorder::Pause pause;
    question.subject = connection::variableTitle(session_, variable);
  }
  question.current = shown(variable, session_.value(variable));
  question.read = [this, variable](const std::string& typed) {
    CallRecorder::Pause pause;
    return connection::parseValue(session_, variable, typed);
  };
  const std::optional<Entered> entered = dialog_.enter(prompt.method, question);
  event["variable"] = question.subject;
  event["current"] = question.current;
  if (!entered) {
    event["answer"] = nullptr;
    log_.add(std::move(event));
    cancelled(prompt.method, "a value entry");
    return UserEntry{refhost::kCancelled, std::nullopt, true};
  }
  event["answer"] = entered->value ? shown(variable, *entered->value) : std::string("(unchanged)");
  log_.add(std::move(event));
  answered();
  return UserEntry{0, entered->value, false};
}

UserEntry RunHost::localVarValue(const MethodPrompt& prompt, std::int32_t) {
  // The one value a body of this device asks for itself is the access code: never shown.
  ValueQuestion question;
  question.prompt = text(prompt);
  question.accepts = "a whole number";
  question.secret = true;
  question.read = wholeNumber;
  const std::optional<Entered> entered = dialog_.enter(prompt.method, question);
  log_.add(
      {{"event", "value"},
       {"method", prompt.method},
       {"prompt", question.prompt},
       {"answer", entered ? Json(entered->value ? kHiddenValue : "(unchanged)") : Json(nullptr)}});
  if (!entered) {
    cancelled(prompt.method, "a value entry");
    return UserEntry{refhost::kCancelled, std::nullopt, true};
  }
  answered();
  return UserEntry{0, entered->value, false};
}

bool RunHost::delay(std::int32_t seconds, const MethodPrompt& prompt) {
  const std::string shownText = text(prompt);
  const bool waited = dialog_.wait(prompt.method, seconds, shownText);
  Json event = {
      {"event", "wait"}, {"method", prompt.method}, {"text", shownText}, {"seconds", seconds}};
  if (!waited) event["cancelled"] = true;
  log_.add(std::move(event));
  return waited || !cancelled(prompt.method, "a waiting message");
}

void RunHost::displayResponseStatus(const std::string& method, std::int32_t command,
                                    std::uint8_t responseCode) {
  std::string text;
  {
    CallRecorder::Pause pause;
    if (const std::optional<hostcomm::CommandInfo> info = codecHost_.findCommand(command))
      text = codecHost_.responseText(*info, responseCode);
  }
  if (text.empty()) text = hart::describeResponseCode(responseCode);
  text = "response " + std::to_string(responseCode) + " " + text;
  dialog_.show(method, "command " + std::to_string(command) + ": " + text);
  log_.add({{"event", "response_status"},
            {"method", method},
            {"command", command},
            {"code", responseCode},
            {"text", text}});
}

SendOutcome RunHost::send(const std::string& method, std::int32_t command,
                          std::optional<std::int32_t> transaction) {
  Json event = {{"event", "send"},
                {"method", method},
                {"command", command},
                {"transaction", transaction ? Json(*transaction) : Json(nullptr)}};
  if (!device_) {
    event["name"] = "";
    event["problem"] = "not sent: no device";
    log_.add(std::move(event));
    return SendOutcome{};
  }
  if (sends_ == 0) refuseUnfilled(method, command, transaction);
  ++sends_;
  const connection::MethodSend sent = connection::sendForMethod(*device_, command, transaction);
  event["name"] = sent.command.name;
  if (sent.sent) {
    event["response_code"] = sent.sent->responseCode();
    event["response"] = sent.sent->responseText;
    event["accepted"] = sent.sent->accepted;
    event["device_status"] = hart::describeDeviceStatus(sent.outcome.deviceStatus());
    lastSendFailed_ = !sent.sent->accepted;
    silentInARow_ = 0;
    if (sent.sent->accepted && sent.command.operation == connection::kOperationWrite)
      noteWritten(*sent.sent);
  } else {
    event["problem"] = sent.problem;
    lastSendFailed_ = true;
    ++silentInARow_;
  }
  log_.add(std::move(event));
  if (silentInARow_ >= kSilentSendsLimit)
    throw connection::DeviceError("the device left " + std::to_string(kSilentSendsLimit) +
                                  " requests in a row unanswered");
  return sent.outcome;
}

// A method whose first request would carry a value the host does not hold (a value transfer of
// a parameter the device's configuration has no use for) is refused before anything is sent.
void RunHost::refuseUnfilled(const std::string& method, std::int32_t command,
                             std::optional<std::int32_t> transaction) {
  CallRecorder::Pause pause;
  const std::optional<hostcomm::CommandInfo> info = codecHost_.findCommand(command);
  if (!info) return;
  const hart::Result<hostcomm::TransactionLayout> layout = codecHost_.layout(*info, transaction);
  if (!layout || !layout->request) return;
  for (const hostcomm::Field& field : layout->request->fields)
    for (const hostcomm::Item& item : field.items) {
      if (item.isConstant || item.variable.empty() || !session_.value(item.variable).isEmpty())
        continue;
      std::string why = "the device did not report it";
      if (session_.computeVarValidity(item.variable) == 0) {
        std::string reads;
        for (const std::string& name : connection::variablesValidityReads(session_, item.variable))
          reads += (reads.empty() ? "" : ", ") + name;
        why = "it is not valid in the device's configuration" +
              (reads.empty() ? std::string() : " (the current values of " + reads + ")");
      }
      throw UsageError(method + " sends " + connection::variableTitle(session_, item.variable) +
                       ", which has no value: " + why + "; nothing was sent");
    }
}

void RunHost::noteWritten(const connection::Sent& sent) {
  std::vector<const hostcomm::ItemValue*> values;
  bool indexed = false;
  for (const hostcomm::ItemValue& entry : sent.request.items) {
    indexed = indexed || entry.item.index;
    if (!entry.item.isConstant && !entry.item.info && !entry.item.index) values.push_back(&entry);
  }
  // An array member write carries its one element last; the items before it only qualify it.
  if (indexed && values.size() > 1) values.erase(values.begin(), values.end() - 1);
  for (const hostcomm::ItemValue* entry : values) {
    auto known = std::find_if(written_.begin(), written_.end(),
                              [&](const auto& w) { return w.first == entry->item.variable; });
    if (known == written_.end())
      written_.emplace_back(entry->item.variable, entry->value);
    else
      known->second = entry->value;
  }
}

bool RunHost::cancelRequested() {
  if (!dialog_.takeCancel()) return false;
  log_.add({{"event", "note"}, {"method", ""}, {"text", "cancel asked for while sending"}});
  return cancelled("the run", "a send");
}

void RunHost::aborting(const std::string& method, const std::string& why) {
  if (!abortReason_ && runs_ == 1) {
    abortReason_ = why;
    gaveUp_ = why == "ProcessAbort" && lastSendFailed_;
  }
  log_.add({{"event", "abort"}, {"method", method}, {"reason", why}});
}

RunEnding runMethod(refhost::Session& session, const std::string& method, RunHost& host) {
  // The host lives on the caller's stack; the session holds it only for this run.
  session.setMethodHost(std::shared_ptr<refhost::MethodHost>(&host, [](refhost::MethodHost*) {}));
  struct Restore {
    refhost::Session& session;
    ~Restore() { session.setMethodHost(nullptr); }
  } restore{session};
  try {
    session.executeMethod(method);
  } catch (const RunStopped& e) {
    return {kExitAborted, "aborted", e.what()};
  } catch (const UsageError&) {
    throw;
  } catch (const std::exception& e) {
    return {kExitFailure, "failed", e.what()};
  }
  if (!host.abortReason()) return {kExitOk, "normal", ""};
  if (*host.abortReason() == "ProcessAbort") {
    if (!host.gaveUpAfterFailure()) return {kExitOk, "normal", ""};
    return {kExitAborted, "aborted", "the method gave up after a command failed"};
  }
  return {kExitAborted, "aborted", *host.abortReason()};
}

}  // namespace ddhost
