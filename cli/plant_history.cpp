// `ddhost plant history TAG`: a device's readings and alerts over time, as the store holds them.

#include <limits>

#include "app/errors.h"
#include "cli/plant_verbs.h"
#include "plant/clock.h"
#include "plant/history.h"

namespace ddhost {
namespace {

class PlantHistoryCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions&) override {
    CLI::App* command = app.add_subcommand(
        "history", "A device's readings (the last polls) and its alerts with their times");
    command->add_option("TAG", device_, "The device's tag, or its device id")->required();
    command->add_option("--last", last_, "How many polls' readings to show")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()))
        ->capture_default_str();
    command->add_flag("--json", json_, "Print JSON");
    addStoreOption(*command, store_);
    return command;
  }

  int run(std::ostream& out, std::ostream&) override {
    const std::unique_ptr<store::Database> db = store::openStore(store_);
    const std::optional<plant::PlantDevice> device = plant::findDevice(*db, device_);
    if (!device) throw UsageError("no device of the inventory has the tag or device id " + device_);
    // A tag is a person's name for a device, and two lines may both have a LOOP-01.
    std::string same;
    for (const plant::PlantDevice& other : plant::listDevices(*db))
      if (other.tag == device_) same += (same.empty() ? "" : ", ") + std::to_string(other.deviceId);
    if (same.find(',') != std::string::npos)
      throw UsageError("several devices have the tag " + device_ + " (device ids " + same +
                       "); give the device id");
    const std::vector<plant::ReadingSet> readings = plant::readingHistory(*db, device->id, last_);
    const std::vector<plant::Alert> alerts = plant::alertHistory(*db, device->id);
    if (json_) {
      nlohmann::json polls = nlohmann::json::array();
      for (const plant::ReadingSet& set : readings)
        polls.push_back(
            {{"at", plant::isoTime(set.at)}, {"readings", plant::readingsJson(set.readings)}});
      nlohmann::json raised = nlohmann::json::array();
      for (const plant::Alert& alert : alerts)
        raised.push_back({{"alert", alert.text},
                          {"raised", plant::isoTime(alert.raised)},
                          {"cleared", plant::isoOrNull(alert.cleared)}});
      out << nlohmann::json{{"device", plant::deviceJson(*device)},
                            {"readings", std::move(polls)},
                            {"alerts", std::move(raised)}}
                 .dump(2)
          << "\n";
      return kExitOk;
    }
    out << device->name() << ": " << device->manufacturer << " " << device->model << ", device id "
        << device->deviceId << ", at " << device->url << " address " << device->address << "\n";
    out << "readings" << (readings.empty() ? ": none yet" : ":") << "\n";
    for (const plant::ReadingSet& set : readings) {
      out << "  " << plant::isoTime(set.at);
      const char* separator = "  ";
      for (const plant::Reading& reading : set.readings) {
        out << separator << reading.label << " " << reading.value
            << (reading.unit.empty() ? "" : " " + reading.unit);
        separator = " | ";
      }
      out << "\n";
    }
    out << "alerts" << (alerts.empty() ? ": none" : ":") << "\n";
    for (const plant::Alert& alert : alerts)
      out << "  " << plant::isoTime(alert.raised) << " – "
          << (alert.cleared ? plant::isoTime(alert.cleared) : std::string("open")) << "  "
          << alert.text << "\n";
    return kExitOk;
  }

 private:
  std::string device_;
  std::string store_;
  int last_ = 10;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> makePlantHistoryCommand() {
  return std::make_unique<PlantHistoryCommand>();
}

}  // namespace ddhost
