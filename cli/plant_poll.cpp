// `ddhost plant poll`: the devices of the inventory polled at an interval, readings and alerts
// into the store, until Ctrl-C or SIGTERM.

#include <chrono>
#include <limits>
#include <memory>
#include <optional>

#include "app/errors.h"
#include "bus/broker_url.h"
#include "bus/mqtt_publisher.h"
#include "cli/interrupt.h"
#include "cli/plant_verbs.h"
#include "plant/poller.h"

namespace ddhost {
namespace {

// What a poller says of its alerts on the terminal, besides storing them.
class PrintedAlerts final : public plant::PollObserver {
 public:
  explicit PrintedAlerts(std::ostream& out) : out_(out) {}
  void onReadings(const plant::PlantDevice&, const nlohmann::json&) override {}
  void onAlert(const plant::PlantDevice&, const nlohmann::json& alert) override {
    out_ << alert["at"].get<std::string>() << "  " << alert["tag"].get<std::string>() << "  "
         << alert["state"].get<std::string>() << ": " << alert["alert"].get<std::string>()
         << std::endl;
  }

 private:
  std::ostream& out_;
};

// What a poller publishes on the plant's message bus.
class Published final : public plant::PollObserver {
 public:
  explicit Published(bus::Publisher& publisher) : publisher_(publisher) {}
  void onReadings(const plant::PlantDevice& device, const nlohmann::json& readings) override {
    publisher_.publishReadings(device.tag.value_or(""), readings);
  }
  void onAlert(const plant::PlantDevice& device, const nlohmann::json& alert) override {
    publisher_.publishAlert(device.tag.value_or(""), alert);
  }

 private:
  bus::Publisher& publisher_;
};

// How long a stopping poller waits for the broker to take what is still queued.
constexpr std::chrono::seconds kFlushOnStop{5};

class PlantPollCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command = app.add_subcommand(
        "poll",
        "Poll the inventory's devices: the readings every interval, the device status and "
        "command 48 each time, the whole configuration when the configuration-changed flag "
        "appears and once a day; alerts raised and cleared. Several pollers may share one "
        "PostgreSQL store: each device is polled by one of them at a time. Stops on Ctrl-C or "
        "SIGTERM");
    command
        ->add_option("--interval", options_.interval,
                     "Seconds from one reading of a device to "
                     "the next")
        ->check(CLI::Range(0.1, 86400.0))
        ->capture_default_str();
    command->add_option("--name", options_.name,
                        "This poller's name in the store's leases (default: user@machine:pid)");
    command
        ->add_option("--rounds", rounds_,
                     "Stop after this many passes over the inventory (0: never)")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()))
        ->capture_default_str();
    command->add_option("--mqtt", mqtt_,
                        "Publish readings and alerts to this MQTT broker "
                        "(mqtt://HOST[:PORT][?prefix=LEVELS], default port 1883, prefix ddhost): "
                        "JSON on PREFIX/TAG/readings and PREFIX/TAG/alerts, QoS 1, retained");
    addStoreOption(*command, store_);
    addLinkOptions(*command, options_.link);
    addModuleOption(*command, global.module);
    return command;
  }

  int run(std::ostream& out, std::ostream& err) override {
    options_.module = global_->moduleOptions();
    options_.link.linkOptions();  // a malformed --rts is a usage error before anything starts
    std::optional<bus::BrokerUrl> broker;
    if (!mqtt_.empty()) {
      try {
        broker = bus::parseBrokerUrl(mqtt_);
      } catch (const bus::UrlError& e) {
        throw UsageError(std::string("--mqtt: ") + e.what());
      }
    }
    const std::unique_ptr<store::Database> db = store::openStore(store_);
    PrintedAlerts printed(out);
    plant::PollObservers observers;
    observers.add(printed);
    std::unique_ptr<bus::MqttPublisher> publisher;
    std::optional<Published> published;
    if (broker) {
      publisher = std::make_unique<bus::MqttPublisher>(*broker);
      published.emplace(*publisher);
      observers.add(*published);
    }
    plant::Poller poller(*db, options_, err, &observers);
    out << "polling as " << poller.name() << " every " << options_.interval << " s";
    if (broker) out << ", publishing to " << bus::describe(*broker);
    out << std::endl;
    InterruptScope interrupt(true);
    poller.run([] { return InterruptScope::interrupted(); }, rounds_);
    out << "stopped; the devices are free for other pollers" << std::endl;
    if (publisher) {
      publisher->flush(kFlushOnStop);
      out << "message bus: " << bus::describe(publisher->stats()) << std::endl;
    }
    return kExitOk;
  }

 private:
  GlobalOptions* global_ = nullptr;
  plant::PollOptions options_;
  std::string store_;
  std::string mqtt_;
  int rounds_ = 0;
};

}  // namespace

std::unique_ptr<Command> makePlantPollCommand() {
  return std::make_unique<PlantPollCommand>();
}

}  // namespace ddhost
