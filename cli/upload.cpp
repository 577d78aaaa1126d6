// `ddhost upload`: every readable value of the device with the fewest transactions, or the plan.

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/describe.h"
#include "app/device_names.h"
#include "app/device_session.h"
#include "app/errors.h"
#include "app/live_device.h"
#include "app/value_text.h"
#include "cli/command.h"
#include "connection/connected_device.h"

namespace ddhost {
namespace {

using connection::LineFigures;
using connection::PlannedRead;
using connection::ReadPlan;

const std::vector<std::string> kStatusVariables = {"response_code", "device_status"};

// What a read brings beside the two status bytes; for a shared element, each parameter it can
// be, with " | " between them.
std::string broughtText(const PlannedRead& read) {
  std::vector<std::string> alternatives;
  for (const connection::Binding& binding : read.bindings) {
    std::string one;
    for (const std::string& name : binding.brings)
      if (name != kStatusVariables[0] && name != kStatusVariables[1])
        one += (one.empty() ? "" : ", ") + name;
    if (std::find(alternatives.begin(), alternatives.end(), one) == alternatives.end())
      alternatives.push_back(one);
  }
  std::string text;
  for (const std::string& one : alternatives) text += (text.empty() ? "" : " | ") + one;
  return text;
}

std::string seconds(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f s", value);
  return buffer;
}

std::string figuresText(const LineFigures& figures) {
  return std::to_string(figures.transactions) + " transactions, " +
         std::to_string(figures.requestBytes) + " request bytes, " +
         std::to_string(figures.replyBytes) + " reply bytes, " + seconds(figures.seconds) +
         " on the line";
}

Json figuresJson(const LineFigures& figures) {
  return {{"transactions", figures.transactions},
          {"request_bytes", figures.requestBytes},
          {"reply_bytes", figures.replyBytes},
          {"seconds", figures.seconds}};
}

void printPlan(const ReadPlan& plan, const LineFigures& naive, const connection::LineModel& line,
               bool json, std::ostream& out) {
  if (json) {
    Json reads = Json::array();
    for (const PlannedRead& read : plan.reads) {
      Json bindings = Json::array();
      for (const connection::Binding& b : read.bindings)
        bindings.push_back({{"transaction", b.transaction},
                            {"element", b.indexed() ? Json(b.index) : Json(nullptr)},
                            {"brings", b.brings}});
      const connection::Binding& first = read.bindings.front();
      reads.push_back({{"command", first.command.name},
                       {"number", first.command.number},
                       {"identification", read.identification},
                       {"request_bytes", read.requestBytes},
                       {"reply_bytes", read.replyBytes},
                       {"seconds", line.seconds(read.requestBytes + read.replyBytes)},
                       {"bindings", std::move(bindings)}});
    }
    Json document = {{"plan", figuresJson(plan.figures)},
                     {"naive", figuresJson(naive)},
                     {"proven_minimal", plan.proven},
                     {"bits_per_second", line.bitsPerSecond},
                     {"bits_per_byte", line.bitsPerByte},
                     {"request_preambles", line.requestPreambles},
                     {"response_preambles", line.responsePreambles},
                     {"reads", std::move(reads)},
                     {"unreadable", plan.unreadable}};
    out << document.dump(2) << "\n";
    return;
  }
  out << "Upload plan: " << figuresText(plan.figures) << "\n";
  out << "Naive plan (one transaction per read command and per array element): "
      << figuresText(naive) << "\n";
  const double saved = naive.seconds - plan.figures.seconds;
  char percent[16];
  std::snprintf(percent, sizeof percent, "%.0f%%",
                naive.seconds > 0 ? 100 * saved / naive.seconds : 0);
  out << "Saving: " << (naive.transactions - plan.figures.transactions) << " transactions, "
      << seconds(saved) << " (" << percent << ")\n";
  out << (plan.proven ? "The plan is minimal: an exact search proves that no fewer transactions "
                        "(nor as few with less line time) bring every value.\n"
                      : "The plan is the best found; the exact search stopped before proving it "
                        "minimal.\n");
  out << "Line time at " << line.bitsPerSecond << " bit/s, " << line.bitsPerByte
      << " bits per byte, " << line.requestPreambles << " request and " << line.responsePreambles
      << " response preambles; gaps between frames not counted. Every reply also brings "
         "response_code and device_status; \" | \" separates the parameters an element shared "
         "by several arrays can be (the device answers with the one valid in its "
         "configuration).\n\n";
  char header[128];
  std::snprintf(header, sizeof header, "%4s  %-66s %7s %5s %8s  %s\n", "#", "transaction",
                "request", "reply", "time", "variables");
  out << header;
  for (std::size_t i = 0; i < plan.reads.size(); ++i) {
    const PlannedRead& read = plan.reads[i];
    std::string what = read.describe();
    if (read.identification) what += " [identification]";
    char row[256];
    std::snprintf(row, sizeof row, "%4zu  %-66s %7zu %5zu %8s  ", i + 1, what.c_str(),
                  read.requestBytes, read.replyBytes,
                  seconds(line.seconds(read.requestBytes + read.replyBytes)).c_str());
    out << row << broughtText(read) << "\n";
  }
  for (const std::string& name : plan.unreadable) out << "  no read brings " << name << "\n";
}

struct UploadArgs {
  bool plan = false;
  bool json = false;
};

int runUpload(const ModuleOptions& module, const ValueOptions& valueOptions, const DeviceArgs& args,
              const UploadArgs& upload, std::ostream& out, std::ostream& err) {
  return withDevice([&] {
    const ChosenValues values = chooseValues(valueOptions);
    DeviceSession session(module, values, err);
    hostcomm::SessionHost offlineHost(session.session());
    std::unique_ptr<LiveDevice> live;
    if (args.given()) live = std::make_unique<LiveDevice>(session, args, values, err);
    if (upload.plan) {
      connection::ReadPlanner offline(offlineHost);
      connection::ReadPlanner& planner = live ? live->device().planner() : offline;
      printPlan(planner.everything(), planner.naive(), planner.line(), upload.json, out);
      return kExitOk;
    }
    if (!live) throw UsageError("upload needs --device (or --plan to show the plan)");
    const connection::ReadReport report = live->device().upload(progressBar(err));
    if (upload.json) {
      Json stored = Json::object();
      for (const std::string& name : report.stored)
        stored[name] = exportedValue(name, session.session().value(name));
      Json unknown = Json::object();
      for (const auto& [name, why] : report.unknown) unknown[name] = why;
      out << Json{{"transactions", report.transactions},
                  {"values", std::move(stored)},
                  {"unknown", std::move(unknown)}}
                 .dump(2)
          << "\n";
      return kExitOk;
    }
    out << "uploaded " << report.stored.size() << " values from " << live->url().text() << ", "
        << namedDevice(live->host(), connection::driverIdentity(session.information()),
                       live->device().identity())
        << ", in " << report.transactions << " transactions\n";
    if (!report.unknown.empty()) {
      out << report.unknown.size() << " stayed unknown:\n";
      for (const auto& [name, why] : report.unknown) out << "  " << name << ": " << why << "\n";
    }
    return kExitOk;
  });
}

class UploadCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "upload", "Read every readable value of the device with the fewest transactions");
    command->add_flag("--plan", upload_.plan,
                      "Show the planned transactions against the naive plan and send nothing "
                      "(offline without --device)");
    command->add_flag("--json", upload_.json, "Print JSON");
    addDeviceOptions(*command, device_, false);
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    return runUpload(global_->moduleOptions(), values_.options(), device_, upload_, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  DeviceArgs device_;
  UploadArgs upload_;
};

}  // namespace

std::unique_ptr<Command> makeUploadCommand() {
  return std::make_unique<UploadCommand>();
}

}  // namespace ddhost
