#include "app/live_device.h"

#include <unistd.h>

#include <cmath>
#include <iostream>
#include <iterator>

#include "app/device_names.h"
#include "app/errors.h"
#include "platform/unlock_code.h"

namespace ddhost {
namespace {

// A link is given at least this long to connect, whatever the wait for each reply.
constexpr transport::Milliseconds kLeastConnectTime{1000};

constexpr transport::RtsMode kRtsModes[] = {transport::RtsMode::None, transport::RtsMode::Rts,
                                            transport::RtsMode::RtsInverted};

}  // namespace

std::string rtsModeList() {
  std::string list;
  for (std::size_t i = 0; i < std::size(kRtsModes); ++i)
    list += std::string(i == 0                          ? ""
                        : i + 1 == std::size(kRtsModes) ? " or "
                                                        : ", ") +
            std::string(transport::rtsModeName(kRtsModes[i]));
  return list;
}

connection::DeviceUrl DeviceArgs::parsedUrl() const {
  hart::Result<connection::DeviceUrl> parsed = connection::parseDeviceUrl(url);
  if (!parsed) throw UsageError(parsed.error().message);
  return *parsed;
}

connection::LinkOptions DeviceArgs::linkOptions() const {
  const std::optional<transport::RtsMode> keying = transport::parseRtsMode(rts);
  if (!keying) throw UsageError("--rts takes " + rtsModeList() + ", not \"" + rts + "\"");
  connection::LinkOptions options;
  options.primaryMaster = !secondary;
  options.line.baud = baud;
  options.line.rts = *keying;
  return options;
}

transport::Milliseconds DeviceArgs::replyTimeout(const connection::DeviceUrl& device) const {
  if (!timeout) return connection::defaultReplyTimeout(device, linkOptions());
  return transport::Milliseconds(std::max<long long>(1, std::llround(*timeout * 1000)));
}

std::unique_ptr<connection::DeviceLink> openLink(const DeviceArgs& args,
                                                 const connection::DeviceLink::Simulated& simulated,
                                                 std::ostream& err) {
  const connection::DeviceUrl url = args.parsedUrl();
  connection::LinkOptions options = args.linkOptions();
  options.connectTimeout = std::max(args.replyTimeout(url), kLeastConnectTime);
  auto link = std::make_unique<connection::DeviceLink>(url, simulated, options);
  for (const std::string& limit : link->limits()) err << "ddhost: warning: " << limit << "\n";
  return link;
}

LiveDevice::LiveDevice(DeviceSession& session, const DeviceArgs& args, const ChosenValues& values,
                       std::ostream& err)
    : host_(session.session()) {
  connection::DeviceLink::Simulated simulated;
  simulated.driver = session.session().driver();
  if (args.parsedUrl().kind == connection::DeviceUrl::Kind::Simulated)
    simulated.values = deviceValues(session, values, args.force, err).entries();
  simulated.options.unlockCode = platform::deviceUnlockCode();
  link_ = openLink(args, simulated, err);
  connect(session, args, err);
}

LiveDevice::LiveDevice(DeviceSession& session, std::shared_ptr<connection::DeviceLink> link,
                       const DeviceArgs& args, std::ostream& err)
    : host_(session.session()), link_(std::move(link)) {
  connect(session, args, err);
}

void LiveDevice::connect(DeviceSession& session, const DeviceArgs& args, std::ostream& err) {
  connection::ConnectOptions options;
  options.pollingAddress = static_cast<std::uint8_t>(args.address);
  options.force = args.force;
  options.primaryMaster = !args.secondary;
  options.retry.timeout = args.replyTimeout(link_->url());
  options.retry.retries = args.retries;
  device_ = std::make_unique<connection::ConnectedDevice>(host_, link_->transport(), options);
  device_->forgetDeviceValues();
  device_->identify(connection::driverIdentity(session.information()));
  for (const std::string& warning : device_->warnings())
    err << "ddhost: warning: " << warning << "\n";
  // The transmitter simulated in this process is no plant's device: its changes go nowhere.
  if (args.journal && link_->url().kind != connection::DeviceUrl::Kind::Simulated)
    journalChanges(*device_, session.session(), link_->url().text(), args.address, args.journal);
}

LiveDevice::~LiveDevice() {
  device_.reset();
  link_.reset();
}

int withDevice(const std::function<int()>& body) {
  try {
    return body();
  } catch (const connection::InputError& e) {
    throw UsageError(e.what());
  } catch (const connection::WrongDeviceError& e) {
    throw connection::DeviceError(std::string(e.what()) + "; --force connects anyway");
  }
}

int onDevice(const ModuleOptions& module, const ValueOptions& valueOptions, const DeviceArgs& args,
             std::ostream& err, const std::function<void(DeviceSession&)>& beforeConnecting,
             const OnDevice& body) {
  return withDevice([&] {
    const ChosenValues values = chooseValues(valueOptions);
    DeviceSession session(module, values, err);
    if (beforeConnecting) beforeConnecting(session);
    LiveDevice live(session, args, values, err);
    return body(session, live);
  });
}

int onDevice(const ModuleOptions& module, const ValueOptions& valueOptions, const DeviceArgs& args,
             std::ostream& err, const OnDevice& body) {
  return onDevice(module, valueOptions, args, err, {}, body);
}

void noteUnknown(const connection::ReadReport& report, std::ostream& err,
                 const std::string& details) {
  if (report.unknown.empty()) return;
  err << "ddhost: " << report.unknown.size() << " of "
      << (report.stored.size() + report.unknown.size()) << " readable values stayed unknown ("
      << details << ")\n";
}

std::string valuesOrigin(DeviceSession& session, const ValueOptions& options, LiveDevice* live) {
  const platform::Variant tag = session.session().value("tag");
  const std::string tagText =
      tag.type() == platform::VarType::String && !tag.asString().empty()
          ? "tag \"" + tag.asString().substr(0, tag.asString().find_last_not_of(' ') + 1) + "\""
          : "no tag";
  if (live)
    return live->url().text() + ", " +
           deviceNames(live->host(), connection::driverIdentity(session.information()),
                       live->device().identity().manufacturerId,
                       live->device().identity().deviceType)
               .text() +
           ", " + tagText;
  const std::string example = "the built-in example device";
  std::string origin = example;
  if (options.valuesFile)
    origin = *options.valuesFile + (options.noDefaults ? " alone" : " laid over " + example);
  else if (options.noDefaults)
    origin = "no values at all";
  return origin + ", not connected to a device (" + tagText + ")";
}

connection::Progress progressBar(std::ostream& err) {
  if (&err != &std::cerr || !::isatty(STDERR_FILENO)) return {};
  return [&err](std::size_t done, std::size_t total, const std::string& what) {
    constexpr std::size_t kWidth = 30;
    const std::size_t filled = total == 0 ? kWidth : done * kWidth / total;
    err << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] " << done
        << "/" << total << " " << what.substr(0, 40) << "\x1b[K";
    if (done == total) err << "\r\x1b[K";
    err.flush();
  };
}

}  // namespace ddhost
