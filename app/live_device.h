#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/change_journal.h"
#include "app/device_session.h"
#include "connection/connected_device.h"
#include "connection/device_link.h"
#include "hart/timing.h"
#include "hostcomm/session_host.h"

namespace ddhost {

// The options of every command that talks to a device.
struct DeviceArgs {
  std::string url;
  int address = 0;
  bool force = false;
  // Seconds per request; none: the link's own wait (defaultReplyTimeout).
  std::optional<double> timeout;
  int retries = 3;
  // A serial line's bit rate and modem keying ("none", "rts", "rts-inverted"), and whether the
  // host is the secondary master there (and in a HART-IP session).
  unsigned baud = hart::timing::kDefaultBaud;
  std::string rts = "none";
  bool secondary = false;
  // Where the changes made through this device are recorded; none: nowhere (and never for the
  // transmitter simulated in this process).
  std::shared_ptr<ChangeJournal> journal;

  bool given() const { return !url.empty(); }
  // The device URL; UsageError when it is malformed.
  connection::DeviceUrl parsedUrl() const;
  // UsageError for an unknown keying.
  connection::LinkOptions linkOptions() const;
  // --timeout, else the link's own wait for a reply.
  transport::Milliseconds replyTimeout(const connection::DeviceUrl& url) const;
};

// The modem keyings --rts takes: "none, rts or rts-inverted".
std::string rtsModeList();

// The link to the device the arguments name, its limits written to `err` as warnings. For
// "sim", the simulated transmitter holds `simulated`'s values. Raises UsageError or
// connection::DeviceError as LiveDevice does.
std::unique_ptr<connection::DeviceLink> openLink(const DeviceArgs& args,
                                                 const connection::DeviceLink::Simulated& simulated,
                                                 std::ostream& err);

// The host of a DeviceSession connected to the device: the link, the codec's host and the
// connected device, identified. Every readable variable starts empty, so that what the host
// shows comes from the device; host-side variables keep the chosen values.
class LiveDevice {
 public:
  // Raises UsageError for a malformed URL or option, connection::DeviceError when the device
  // cannot be reached, does not answer, or is of another type without --force. Warnings go to
  // `err`. For "sim", the simulated transmitter holds `values`.
  LiveDevice(DeviceSession& session, const DeviceArgs& args, const ChosenValues& values,
             std::ostream& err);
  // The device at args.address on a link that others share (the devices of one line or
  // gateway, one after the other); args.url is not used.
  LiveDevice(DeviceSession& session, std::shared_ptr<connection::DeviceLink> link,
             const DeviceArgs& args, std::ostream& err);
  ~LiveDevice();

  connection::ConnectedDevice& device() { return *device_; }
  hostcomm::SessionHost& host() { return host_; }
  const connection::DeviceUrl& url() const { return link_->url(); }
  connection::DeviceLink& link() { return *link_; }

 private:
  void connect(DeviceSession& session, const DeviceArgs& args, std::ostream& err);

  hostcomm::SessionHost host_;
  std::shared_ptr<connection::DeviceLink> link_;
  std::unique_ptr<connection::ConnectedDevice> device_;
};

// Runs `body`, turning refused input into UsageError (exit 2) and naming --force for a device
// of another type.
int withDevice(const std::function<int()>& body);

// A command's work on the device, inside withDevice: the chosen values, the driver's session
// holding them, then the connected device. `beforeConnecting` checks what the person typed
// against the session before anything goes on the wire.
using OnDevice = std::function<int(DeviceSession&, LiveDevice&)>;
int onDevice(const ModuleOptions& module, const ValueOptions& valueOptions, const DeviceArgs& args,
             std::ostream& err, const std::function<void(DeviceSession&)>& beforeConnecting,
             const OnDevice& body);
int onDevice(const ModuleOptions& module, const ValueOptions& valueOptions, const DeviceArgs& args,
             std::ostream& err, const OnDevice& body);

// One line on `err` when values stayed unknown after a read; `details` says where their reasons
// are.
void noteUnknown(const connection::ReadReport& report, std::ostream& err,
                 const std::string& details = "ddhost upload lists them with the reasons");

// Where the values a command shows come from, for a person: "the built-in example device, not
// connected to a device (tag "TURB-101")", "values.json laid over the built-in example device,
// not connected to a device", or "hart-ip://127.0.0.1, Veltmark Quorvane ZTR2X3, tag
// "TURB-101"" for the connected device (`live`).
std::string valuesOrigin(DeviceSession& session, const ValueOptions& options, LiveDevice* live);

// A progress bar on stderr while reads run, drawn only when stderr is a terminal.
connection::Progress progressBar(std::ostream& err);

}  // namespace ddhost
