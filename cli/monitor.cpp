// `ddhost monitor`: the dynamic variables and the device status, read again and again, or
// followed in the device's burst frames while it bursts.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <thread>

#include "app/burst_follower.h"
#include "app/device_session.h"
#include "app/errors.h"
#include "app/live_device.h"
#include "app/readings.h"
#include "app/value_text.h"
#include "cli/command.h"
#include "cli/interrupt.h"
#include "connection/connected_device.h"

namespace ddhost {
namespace {

// How long one wait for burst frames lasts at most, so that Ctrl-C is seen soon.
constexpr std::chrono::milliseconds kAwait{200};

std::string clock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
  return buffer;
}

// The value each monitored variable is shown with.
using Values = std::function<platform::Variant(const std::string&)>;

refhost::Variable* variableOf(refhost::Session& session, const std::string& name) {
  return refhost::impl<refhost::Variable>(
      session.object<host::IVariable>(name, host::ItemKind::Variable));
}

// "Label value unit" of one variable with this value.
std::string reading(refhost::Session& session, const std::string& name,
                    const platform::Variant& value) {
  const refhost::Variable* variable = variableOf(session, name);
  if (!variable) return name;
  const std::string label = shownText(variable->label());
  const std::string unit = unitText(session, name);
  return (label.empty() ? name : label) + " " + shownValue(*variable, value) +
         (unit.empty() ? "" : " " + unit);
}

// The set bits of the status variables in words ("Device status: 64 (Configuration
// changed)"), or "none".
std::string statusText(refhost::Session& session, const std::vector<std::string>& statuses,
                       const Values& values) {
  std::string text;
  for (const std::string& name : statuses) {
    const refhost::Variable* variable = variableOf(session, name);
    const platform::Variant value = values(name);
    if (!variable || !value.isNumeric() || value.toDouble() == 0) continue;
    const std::string label = shownText(variable->label());
    text += (text.empty() ? "" : "; ") + (label.empty() ? name : label) + ": " +
            shownValue(*variable, value);
  }
  return text.empty() ? "none" : text;
}

// One line of readings: the time, the measured values, the status.
std::string line(refhost::Session& session, const std::vector<std::string>& shown,
                 const std::vector<std::string>& statuses, const Values& values) {
  std::string text = clock();
  const char* separator = "  ";
  for (const std::string& name : shown) {
    text += separator + reading(session, name, values(name));
    separator = " | ";
  }
  return text + " | status: " + statusText(session, statuses, values);
}

// The monitored variables a burst frame brought, in the monitor's order.
std::vector<std::string> broughtBy(const connection::Burst& burst,
                                   const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& name : names)
    if (std::find(burst.brought.begin(), burst.brought.end(), name) != burst.brought.end())
      out.push_back(name);
  return out;
}

struct MonitorArgs {
  double interval = 1.0;
  int count = 0;  // 0: until Ctrl-C
};

// The readings: polled at the interval; while the device bursts, one line per burst frame
// with what it brought, nothing sent (BurstFollower says when that begins and ends).
int runMonitor(const ModuleOptions& module, const ValueOptions& valueOptions,
               const DeviceArgs& args, const MonitorArgs& monitor, std::ostream& out,
               std::ostream& err) {
  return onDevice(module, valueOptions, args, err, [&](DeviceSession& session, LiveDevice& live) {
    connection::ConnectedDevice& device = live.device();
    refhost::Session& hostSession = session.session();
    const Monitored monitored = monitoredVariables(hostSession, device);
    const connection::ReadPlan plan = device.planner().plan({monitored.all(), false});
    const Values current = [&](const std::string& name) { return hostSession.value(name); };

    InterruptScope interrupt;
    BurstFollower follower(device);
    const auto say = [&](const std::optional<std::string>& note) {
      if (note) err << "ddhost: " << *note << std::endl;
    };
    say(follower.afterPoll());  // the identification's reply tells of burst mode too
    const auto interval =
        std::chrono::milliseconds(std::max<long long>(0, std::llround(monitor.interval * 1000)));
    int n = 0;
    const auto more = [&] {
      return !InterruptScope::interrupted() && (monitor.count == 0 || n < monitor.count);
    };
    while (more()) {
      if (follower.following()) {
        BurstFollower::Heard heard = follower.await(std::chrono::steady_clock::now() + kAwait);
        say(heard.note);
        for (const connection::Burst& burst : heard.bursts) {
          if (!more()) break;
          std::map<std::string, platform::Variant> values;
          for (const hostcomm::ItemValue& item : burst.sent.reply.data.items)
            values[item.item.variable] = item.value;
          out << line(hostSession, broughtBy(burst, monitored.shown),
                      broughtBy(burst, monitored.statuses),
                      [&](const std::string& name) { return values[name]; })
              << std::endl;
          ++n;
        }
        if (!out) break;
        continue;
      }
      const auto started = std::chrono::steady_clock::now();
      const connection::ReadReport report = device.execute(plan);
      out << line(hostSession, monitored.shown, monitored.statuses, current) << std::endl;
      // Readings nobody can receive end the monitoring; the command line reports the output.
      if (!out) break;
      ++n;
      for (const auto& [name, why] : report.unknown)
        err << "ddhost: " << name << ": " << why << "\n";
      say(follower.afterPoll());
      if (!more() || follower.following()) continue;
      while (!InterruptScope::interrupted() &&
             std::chrono::steady_clock::now() - started < interval)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return kExitOk;
  });
}

class MonitorCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "monitor",
        "Read the dynamic variables and the device status at an interval, one line per reading, "
        "until Ctrl-C; while the device bursts, one line per burst frame, sending nothing");
    command
        ->add_option("--interval", monitor_.interval, "Seconds from one polled reading to the next")
        ->check(CLI::Range(0.0, 86400.0))
        ->capture_default_str();
    command->add_option("--count", monitor_.count, "Stop after this many readings (0: never)")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()))
        ->capture_default_str();
    addDeviceOptions(*command, device_, true);
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    return runMonitor(global_->moduleOptions(), values_.options(), device_, monitor_, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  DeviceArgs device_;
  MonitorArgs monitor_;
};

}  // namespace

std::unique_ptr<Command> makeMonitorCommand() {
  return std::make_unique<MonitorCommand>();
}

}  // namespace ddhost
