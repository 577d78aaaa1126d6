// `ddhost config download FILE --device URL`: the file's settings that differ from the device,
// written in the order the description implies, checked before each write, then read back.

#include <unistd.h>

#include <iostream>

#include "app/config_file.h"
#include "app/errors.h"
#include "cli/config_verbs.h"
#include "configuration/download.h"
#include "connection/value_input.h"
#include "platform/unlock_code.h"

namespace ddhost {
namespace {

using configuration::DownloadPlan;
using configuration::DownloadReport;

void printPlan(const DownloadPlan& plan, std::ostream& out) {
  std::size_t values = 0;
  for (const auto& write : plan.writes) values += write.values.size();
  out << "download plan: " << values << (values == 1 ? " value" : " values") << " in "
      << plan.writes.size() << (plan.writes.size() == 1 ? " write" : " writes") << "; "
      << plan.same.size() << " settings the device holds already\n";
  for (std::size_t i = 0; i < plan.writes.size(); ++i) {
    const configuration::PlannedWrite& write = plan.writes[i];
    out << "  " << (i + 1) << ". " << write.route.describe() << "\n";
    for (const configuration::PlannedValue& v : write.values) {
      out << "       " << v.title << ": " << v.fromShown << " -> " << v.toShown << "\n";
      if (v.skip) out << "         will be skipped: " << *v.skip << "\n";
    }
    std::vector<std::string> after;
    for (const configuration::Dependency& d : write.after) {
      const std::string text = d.on + " (" + configuration::describe(d.because) + ")";
      if (std::find(after.begin(), after.end(), text) == after.end()) after.push_back(text);
    }
    if (!after.empty()) {
      out << "       after:";
      for (std::size_t k = 0; k < after.size(); ++k) out << (k ? ", " : " ") << after[k];
      out << "\n";
    }
  }
  // The values left out, by their reason's gist ("read-only", "not writable in the file's
  // configuration"): names only, the whole reasons are what `ddhost write` would say.
  std::vector<std::pair<std::string, std::string>> groups;
  for (const auto& [name, why] : plan.leftOut) {
    const std::string gist = why.substr(0, why.find(':'));
    auto group =
        std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == gist; });
    if (group == groups.end()) group = groups.insert(groups.end(), {gist, ""});
    group->second += (group->second.empty() ? "" : ", ") + name;
  }
  for (const auto& [gist, names] : groups)
    out << "  not written (" << gist << "): " << names << "\n";
}

bool confirmed(std::size_t writes, const std::string& device, std::ostream& out) {
  out << "Write " << writes << (writes == 1 ? " transaction" : " transactions") << " to " << device
      << "? [y/N] ";
  out.flush();
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  return answer == "y" || answer == "Y" || answer == "yes";
}

void printReport(refhost::Session& session, const DownloadReport& report, std::ostream& out) {
  out << "written: " << report.written.size() << (report.written.size() == 1 ? " value" : " values")
      << "\n";
  for (const auto& [name, value] : report.written)
    out << "  " << connection::variableTitle(session, name) << "\n";
  if (!report.heldAlready.empty())
    out << "not written, the writes before them brought them: "
        << titles(session, report.heldAlready) << "\n";
  for (const auto& [name, why] : report.skipped) out << "skipped: " << why << "\n";
  for (const std::optional<configuration::Stop>* stop : {&report.refused, &report.failed})
    if (*stop)
      out << ((stop == &report.refused) ? "refused by the device: "
                                        : "failed (the device may or may not have stored it): ")
          << titles(session, (*stop)->variables) << " with " << (*stop)->route << ": "
          << (*stop)->why << "\n";
  if (!report.notAttempted.empty())
    out << "not attempted: " << titles(session, report.notAttempted) << "\n";
  for (const std::string& note : report.notes) out << "note: " << note << "\n";
  if (report.verified) {
    bool derivedOnly = true;
    for (const configuration::Mismatch& m : report.differing) {
      if (m.changedBy)
        out << "read back: the device changed it when "
            << connection::variableTitle(session, *m.changedBy) << " was written: ";
      else
        out << "read back differs: ";
      out << connection::variableTitle(session, m.variable) << ": the file has "
          << m.file.describe() << ", the device " << m.device.describe() << "\n";
      derivedOnly = derivedOnly && m.changedBy;
    }
    for (const auto& [name, why] : report.unread)
      out << "could not be read back: " << connection::variableTitle(session, name) << ": " << why
          << "\n";
    if (derivedOnly && report.unread.empty())
      out << "read back: the device holds every setting of the file"
          << (report.differing.empty() ? "" : " but those it derives from the values written")
          << "\n";
  }
  if (report.changedFlagReset) {
    const configuration::FlagReset& reset = *report.changedFlagReset;
    out << "configuration-changed flag: ";
    if (reset.sent.empty()) out << "its method sent nothing";
    for (const connection::Sent& sent : reset.sent)
      out << "command " << sent.layout.number << " response " << sent.response() << "; ";
    out << (reset.done() ? "reset\n" : "not reset\n");
  }
}

class ConfigDownloadCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "download",
        "Write to the device every setting of a configuration file that differs from it, in "
        "the order the description implies, each checked just before it goes out; stop at the "
        "first refusal; read everything back");
    command->add_option("FILE", file_, "The configuration file")->required();
    command->add_flag("--plan", plan_, "Show the ordered writes and send nothing");
    command->add_flag("--yes", yes_, "Write without asking");
    command->add_flag("--reset-changed-flag", resetFlag_,
                      "After a complete download, run the description's method that clears the "
                      "configuration-changed flag");
    addDeviceOptions(*command, device_, true);
    addStoreJournal(*command, device_, store_);
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    return command;
  }

  int run(std::ostream& out, std::ostream& err) override {
    const configuration::Configuration file = loadConfiguration(file_);
    const auto forThisDevice = [&](DeviceSession& session) {
      const connection::DriverIdentity driver = connection::driverIdentity(session.information());
      if (const std::optional<std::string> mismatch = configuration::headerMismatch(file, driver)) {
        if (!device_.force)
          throw UsageError(file_ + " is not for this device: " + *mismatch +
                           "; --force downloads it anyway");
        err << "ddhost: warning: " << file_ << ": " << *mismatch << "\n";
      }
    };
    const auto download = [&](DeviceSession& session, LiveDevice& live) {
      const connection::ReadReport upload = live.device().upload(progressBar(err));
      noteUnknown(upload, err);
      const DownloadPlan plan = configuration::planDownload(live.device(), file, shownWithUnit());
      printPlan(plan, out);
      if (plan_) return kExitOk;
      if (!plan.writes.empty() && !yes_) {
        if (!::isatty(STDIN_FILENO))
          throw UsageError(
              "not confirmed: --yes writes without asking (the standard input is "
              "not a terminal)");
        if (!confirmed(plan.writes.size(), live.url().text(), out)) {
          out << "nothing written\n";
          return kExitFailure;
        }
      }
      configuration::DownloadOptions options;
      options.accessCode = platform::deviceUnlockCode();
      options.resetChangedFlag = resetFlag_;
      const DownloadReport report =
          configuration::runDownload(live.device(), plan, options, progressBar(err));
      printReport(session.session(), report, out);
      if (!report.complete()) {
        out << "the download is INCOMPLETE: the device does not hold the file's configuration\n";
        return kExitFailure;
      }
      if (report.changedFlagReset && !report.changedFlagReset->done()) return kExitFailure;
      out << "download complete\n";
      return kExitOk;
    };
    return onDevice(global_->moduleOptions(), values_.options(), device_, err, forThisDevice,
                    download);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  DeviceArgs device_;
  std::string store_;  // --store: the plant store (the default one when empty)
  std::string file_;
  bool plan_ = false;
  bool yes_ = false;
  bool resetFlag_ = false;
};

}  // namespace

std::unique_ptr<Command> makeConfigDownloadCommand() {
  return std::make_unique<ConfigDownloadCommand>();
}

}  // namespace ddhost
