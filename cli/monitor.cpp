// `ddhost monitor`: the dynamic variables and the device status, read again and again.

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <thread>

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

std::string clock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
  return buffer;
}

refhost::Variable* variableOf(refhost::Session& session, const std::string& name) {
  return refhost::impl<refhost::Variable>(
      session.object<host::IVariable>(name, host::ItemKind::Variable));
}

// "Label value unit" of one variable as the host holds it now.
std::string reading(refhost::Session& session, const std::string& name) {
  const refhost::Variable* variable = variableOf(session, name);
  if (!variable) return name;
  const std::string label = shownText(variable->label());
  const std::string unit = unitText(session, name);
  return (label.empty() ? name : label) + " " + shownValue(*variable, variable->value()) +
         (unit.empty() ? "" : " " + unit);
}

// The set bits of the status variables in words ("Device status: 64 (Configuration
// changed)"), or "none".
std::string statusText(refhost::Session& session, const std::vector<std::string>& statuses) {
  std::string text;
  for (const std::string& name : statuses) {
    const refhost::Variable* variable = variableOf(session, name);
    if (!variable || !variable->value().isNumeric() || variable->value().toDouble() == 0) continue;
    const std::string label = shownText(variable->label());
    text += (text.empty() ? "" : "; ") + (label.empty() ? name : label) + ": " +
            shownValue(*variable, variable->value());
  }
  return text.empty() ? "none" : text;
}

struct MonitorArgs {
  double interval = 1.0;
  int count = 0;  // 0: until Ctrl-C
};

int runMonitor(const ModuleOptions& module, const ValueOptions& valueOptions,
               const DeviceArgs& args, const MonitorArgs& monitor, std::ostream& out,
               std::ostream& err) {
  return onDevice(module, valueOptions, args, err, [&](DeviceSession& session, LiveDevice& live) {
    connection::ConnectedDevice& device = live.device();
    const Monitored monitored = monitoredVariables(session.session(), device);
    const std::vector<std::string>& shown = monitored.shown;
    const std::vector<std::string>& statuses = monitored.statuses;
    const connection::ReadPlan plan = device.planner().plan({monitored.all(), false});

    InterruptScope interrupt;
    const auto interval =
        std::chrono::milliseconds(std::max<long long>(0, std::llround(monitor.interval * 1000)));
    for (int n = 0; monitor.count == 0 || n < monitor.count; ++n) {
      const auto started = std::chrono::steady_clock::now();
      const connection::ReadReport report = device.execute(plan);
      std::string line = clock();
      const char* separator = "  ";
      for (const std::string& name : shown) {
        line += separator + reading(session.session(), name);
        separator = " | ";
      }
      line += " | status: " + statusText(session.session(), statuses);
      out << line << std::endl;
      // Readings nobody can receive end the monitoring; the command line reports the output.
      if (!out) break;
      for (const auto& [name, why] : report.unknown)
        err << "ddhost: " << name << ": " << why << "\n";
      if (monitor.count != 0 && n + 1 == monitor.count) break;
      while (!InterruptScope::interrupted() &&
             std::chrono::steady_clock::now() - started < interval)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (InterruptScope::interrupted()) break;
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
        "until Ctrl-C");
    command->add_option("--interval", monitor_.interval, "Seconds from one reading to the next")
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
