// `ddhost run METHOD --device URL`: one method run for a person, interactive on a terminal or
// scripted by an answers file, against a device.

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>

#include "app/answers_dialog.h"
#include "app/device_session.h"
#include "app/errors.h"
#include "app/item_names.h"
#include "app/live_device.h"
#include "app/method_groups.h"
#include "app/method_run.h"
#include "app/value_text.h"
#include "cli/command.h"
#include "cli/terminal_dialog.h"
#include "connection/connected_device.h"
#include "connection/value_input.h"
#include "platform/unlock_code.h"

namespace ddhost {
namespace {

struct RunArgs {
  std::string method;
  std::string answers;
  std::string language = "en";
  std::string transcript;
};

using Snapshot = std::vector<std::pair<std::string, platform::Variant>>;

// The device's configuration as the host holds it: every readable value but the dynamic
// variables, which move on their own.
Snapshot configuration(LiveDevice& live) {
  connection::ConnectedDevice& device = live.device();
  const std::vector<std::string> dynamic =
      connection::dynamicVariables(live.host(), device.planner());
  const std::set<std::string> moving(dynamic.begin(), dynamic.end());
  Snapshot values;
  for (const std::string& name : device.planner().readable())
    if (!moving.contains(name)) values.emplace_back(name, live.host().session().value(name));
  return values;
}

std::unique_ptr<MethodDialog> chooseDialog(const RunArgs& args, std::ostream& out) {
  if (!args.answers.empty())
    return std::make_unique<AnswersDialog>(loadAnswers(args.answers), args.answers);
  if (&out == &std::cout && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO))
    return std::make_unique<TerminalDialog>(STDIN_FILENO, out);
  return std::make_unique<UnattendedDialog>();
}

void writeTranscript(const std::string& path, const Json& document) {
  std::ofstream file(path);
  file << document.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  if (!file) throw std::runtime_error("cannot write the transcript " + path);
}

int runRun(const ModuleOptions& module, const ValueOptions& valueOptions, const DeviceArgs& device,
           const RunArgs& args, std::ostream& out, std::ostream& err) {
  std::unique_ptr<MethodDialog> dialog = chooseDialog(args, out);
  const std::int32_t secret = platform::deviceUnlockCode();
  const auto known = [&](DeviceSession& session) {
    requireItem(session.session(), args.method, host::ItemKind::Method);
    hideUnlockCode(session.session(), secret);
  };
  const auto run = [&](DeviceSession& session, LiveDevice& live) {
    live.device().upload(progressBar(err));
    const Snapshot before = configuration(live);
    Snapshot heldBefore;
    for (const host::Ref<host::IItem>& item : session.session().items(host::ItemKind::Variable)) {
      const std::string name = item->ItemRef()->Name();
      heldBefore.emplace_back(name, session.session().value(name));
    }

    RunLog log(&out, dialog->showsDialogue());
    RunHost host(session.session(), &live.device(), *dialog, log, args.language, secret);
    RunEnding ending = runMethod(session.session(), args.method, host);

    // What the device holds now that differs: the configuration read again, and the values of
    // accepted writes that no read brings back.
    Json changed = Json::array();
    if (ending.exitCode != kExitFailure) {
      try {
        live.device().upload(progressBar(err));
        const Snapshot after = configuration(live);
        for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
          if (!(before[i].second == after[i].second))
            changed.push_back(
                {{"variable", before[i].first},
                 {"title", connection::variableTitle(session.session(), before[i].first)},
                 {"before", host.shown(before[i].first, before[i].second)},
                 {"after", host.shown(after[i].first, after[i].second)},
                 {"how", "read back"}});
      } catch (const connection::DeviceError& e) {
        err << "ddhost: warning: the values after the run could not be read: " << e.what() << "\n";
      }
    }
    const std::vector<std::string>& readable = live.device().planner().readable();
    for (const auto& [name, value] : host.written()) {
      if (std::find(readable.begin(), readable.end(), name) != readable.end()) continue;
      const auto held = std::find_if(heldBefore.begin(), heldBefore.end(),
                                     [&](const auto& entry) { return entry.first == name; });
      const platform::Variant previous =
          held == heldBefore.end() ? platform::Variant() : held->second;
      changed.push_back(
          {{"variable", name},
           {"title", connection::variableTitle(session.session(), name)},
           {"before", previous.isEmpty() ? std::string("(unknown)") : host.shown(name, previous)},
           {"after", host.shown(name, value)},
           {"how", "written"}});
    }

    if (!host.abortMethods().empty()) {
      out << "abort methods run:";
      for (const std::string& method : host.abortMethods()) out << " " << method;
      out << "\n";
    }
    if (!changed.empty()) {
      out << "changed on the device:\n";
      for (const Json& entry : changed)
        out << "  " << entry.at("title").get<std::string>() << ": "
            << entry.at("before").get<std::string>() << " → "
            << entry.at("after").get<std::string>()
            << (entry.at("how") == "written" ? "  (written; no read brings it back)" : "") << "\n";
    }
    out << (ending.ending == "normal"
                ? "ended normally"
                : (ending.ending == "aborted" ? "aborted: " : "failed: ") + ending.reason)
        << "\n";

    if (!args.transcript.empty()) {
      Json abortMethods = Json::array();
      for (const std::string& method : host.abortMethods()) abortMethods.push_back(method);
      writeTranscript(args.transcript, {{"method", args.method},
                                        {"device", live.url().text()},
                                        {"language", args.language},
                                        {"events", log.events()},
                                        {"abort_methods", abortMethods},
                                        {"changed", changed},
                                        {"ending", ending.ending},
                                        {"reason", ending.reason},
                                        {"exit_code", ending.exitCode}});
    }
    if (ending.exitCode == kExitFailure) err << "ddhost: " << ending.reason << "\n";
    if (const auto* answers = dynamic_cast<const AnswersDialog*>(dialog.get());
        answers && answers->left() > 0)
      err << "ddhost: warning: " << answers->left() << " of the answers in " << args.answers
          << (answers->left() == 1 ? " was" : " were") << " not used: " << answers->unused()
          << "\n";
    return ending.exitCode;
  };
  return onDevice(module, valueOptions, device, err, known, run);
}

// The methods as a person meets them: those to start first, the helpers under their own
// heading.
int listMethods(const ModuleOptions& module, const ValueOptions& valueOptions, std::ostream& out,
                std::ostream& err) {
  const ChosenValues values = chooseValues(valueOptions);
  DeviceSession session(module, values, err);
  const MethodGroups groups = methodGroups(session.session());
  const auto print = [&out](const std::vector<ListedMethod>& methods) {
    std::size_t width = 0;
    for (const ListedMethod& m : methods) width = std::max(width, m.name.size());
    for (const ListedMethod& m : methods)
      out << "  " << m.name << std::string(width + 2 - m.name.size(), ' ')
          << (m.label.empty() ? "(" + m.purpose + ")" : m.label) << "\n";
  };
  out << "Methods to start (the menus offer them; the loop test is the host's own):\n";
  print(groups.started);
  out << "\nStarted by other methods or after an edit (abort methods, value transfers):\n";
  print(groups.helpers);
  out << "\nddhost run METHOD --device URL runs one.\n";
  return kExitOk;
}

class RunCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "run",
        "Run a method against the device: interactive on a terminal, scripted with --answers; "
        "exit 0 when it ended normally, 3 when it was aborted, 1 on a host or link failure, 2 "
        "for bad usage or answers that do not fit");
    command->add_option("METHOD", args_.method,
                        "The method to run (none: the list of the device's methods)");
    command->add_flag("--list", list_, "List the device's methods, those to start first");
    command->add_option("--answers", args_.answers,
                        "JSON list of answers used in order: an option's number or text, a "
                        "value, \"acknowledge\" or \"cancel\"");
    command->add_option("--lang", args_.language, "Language of the texts")
        ->check(CLI::IsMember(kRunLanguages))
        ->capture_default_str();
    command->add_option("--transcript", args_.transcript,
                        "Write the run (dialogue, commands, abort methods, changes) as JSON");
    addDeviceOptions(*command, device_, false);
    addStoreJournal(*command, device_, store_);
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    if (list_ || args_.method.empty())
      return listMethods(global_->moduleOptions(), values_.options(), out, err);
    if (!device_.given())
      throw UsageError("run needs --device URL: the device the method talks to");
    return runRun(global_->moduleOptions(), values_.options(), device_, args_, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  DeviceArgs device_;
  std::string store_;  // --store: the plant store (the default one when empty)
  RunArgs args_;
  bool list_ = false;
};

}  // namespace

std::unique_ptr<Command> makeRunCommand() {
  return std::make_unique<RunCommand>();
}

}  // namespace ddhost
