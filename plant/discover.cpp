#include "plant/discover.h"

#include "app/device_session.h"
#include "app/scan.h"
#include "plant/clock.h"
#include "platform/unlock_code.h"

namespace plant {

std::vector<PlantDevice> discover(store::Database& db, const ddhost::ModuleOptions& module,
                                  const ddhost::DeviceArgs& args, int first, int last,
                                  std::ostream& err) {
  const ddhost::ChosenValues values = ddhost::chooseValues({});
  ddhost::DeviceSession session(module, values, err);
  hostcomm::SessionHost host(session.session());
  connection::DeviceLink::Simulated simulated;
  simulated.driver = session.session().driver();
  simulated.values = values.values.entries();
  simulated.options.unlockCode = platform::deviceUnlockCode();
  std::unique_ptr<connection::DeviceLink> link = ddhost::openLink(args, simulated, err);

  ddhost::ScanOptions options;
  options.first = first;
  options.last = last;
  options.primaryMaster = !args.secondary;
  options.retry.timeout = args.replyTimeout(link->url());
  options.retry.retries = args.retries;
  const std::vector<ddhost::FoundDevice> found = ddhost::scanAddresses(
      link->transport(), host, connection::driverIdentity(session.information()), options);

  std::vector<PlantDevice> recorded;
  const std::int64_t now = nowMs();
  for (const ddhost::FoundDevice& device : found) {
    PlantDevice seen;
    seen.manufacturerId = device.identity.manufacturerId;
    seen.deviceType = device.identity.deviceType;
    seen.deviceId = device.identity.deviceId;
    seen.manufacturer = device.names.manufacturer;
    seen.model = device.names.model;
    seen.url = link->url().text();
    seen.address = device.pollingAddress;
    seen.tag = device.tag;
    seen.firstSeen = now;
    seen.lastSeen = now;
    seen.id = recordDevice(db, seen);
    recorded.push_back(*findDevice(db, std::to_string(seen.deviceId)));
  }
  return recorded;
}

}  // namespace plant
