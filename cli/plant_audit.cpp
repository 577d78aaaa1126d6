// `ddhost plant audit [TAG]`: the audit trail, every change ddhost made to the plant's devices.

#include "app/errors.h"
#include "cli/plant_verbs.h"
#include "plant/audit.h"
#include "plant/clock.h"

namespace ddhost {
namespace {

class PlantAuditCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions&) override {
    CLI::App* command = app.add_subcommand(
        "audit",
        "The audit trail: every change ddhost made (write, config download, method runs, the "
        "page), when, by whom, from what to what, and the device's answer");
    command->add_option("TAG", device_,
                        "Only the changes of the device with this tag or device id");
    command->add_flag("--json", json_, "Print JSON");
    addStoreOption(*command, store_);
    return command;
  }

  int run(std::ostream& out, std::ostream&) override {
    const std::unique_ptr<store::Database> db = store::openStore(store_);
    const std::vector<plant::AuditEntry> trail =
        plant::auditTrail(*db, device_.empty() ? std::nullopt : std::optional(device_));
    if (json_) {
      nlohmann::json entries = nlohmann::json::array();
      for (const plant::AuditEntry& entry : trail) entries.push_back(plant::auditJson(entry));
      out << nlohmann::json{{"changes", std::move(entries)}}.dump(2) << "\n";
      return kExitOk;
    }
    for (const plant::AuditEntry& entry : trail) {
      const DeviceChange& change = entry.change;
      out << plant::isoTime(entry.at) << "  " << entry.who << "@" << entry.machine << "  "
          << entry.program << "  "
          << (change.tag.empty() ? "device " + std::to_string(change.identity.deviceId)
                                 : change.tag)
          << "  " << change.label << " (" << change.variable
          << "): " << (change.before.empty() ? "?" : change.before) << " → " << change.after
          << "  [" << change.answer << (change.accepted ? "" : ", refused") << "]\n";
    }
    out << trail.size() << (trail.size() == 1 ? " change" : " changes") << "\n";
    return kExitOk;
  }

 private:
  std::string device_;
  std::string store_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> makePlantAuditCommand() {
  return std::make_unique<PlantAuditCommand>();
}

}  // namespace ddhost
