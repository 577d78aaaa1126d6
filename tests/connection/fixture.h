#pragma once

// The reference host connected to the simulated transmitter in this process, through a wire
// that counts what it carries and can misbehave on request.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/default_values.h"
#include "connection/connected_device.h"
#include "driver/dd_data_model.h"
#include "hart/frame.h"
#include "hart/status.h"
#include "refhost/session.h"
#include "simulator/transmitter.h"

namespace connection_test {

using platform::Variant;

// The in-process transport with a count of the commands it carried and faults of its own: a
// connection that breaks after n requests, replies that flag a communication error.
class Wire final : public transport::Transport {
 public:
  explicit Wire(transport::Responder& device) : inner_(device) {}

  hart::Result<hart::Bytes> exchange(hart::ByteSpan request,
                                     transport::Milliseconds timeout) override {
    const hart::Result<hart::Frame> frame = hart::decodeFrame(request);
    commands.push_back(frame ? frame->command : -1);
    requests.emplace_back(commands.back(), frame ? frame->data : hart::Bytes{});
    if (lostAfter && (*lostAfter)-- <= 0)
      return hart::Error{hart::ErrorCode::ConnectionLost, "the peer closed the connection"};
    hart::Result<hart::Bytes> reply = inner_.exchange(request, timeout);
    if (commErrors > 0 && reply && frame) {
      --commErrors;
      hart::Frame flagged{hart::FrameType::Reply,
                          frame->address,
                          frame->command,
                          {hart::comm_error::kSummary | hart::comm_error::kVerticalParity, 0}};
      return hart::encodeFrame(flagged).value();
    }
    return reply;
  }

  // How many requests of this command went out, retries included.
  std::size_t count(int command) const {
    return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), command));
  }
  // Requests of write commands (6, 17, 18, 19, 34, 35, 44, 59, 108, 109, 145).
  std::size_t writes() const {
    std::size_t n = 0;
    for (int c : {6, 17, 18, 19, 34, 35, 44, 59, 108, 109, 145}) n += count(c);
    return n;
  }

  std::vector<int> commands;
  std::vector<std::pair<int, hart::Bytes>> requests;  // command and data field
  std::optional<int> lostAfter;
  int commErrors = 0;

 private:
  transport::InProcessTransport inner_;
};

inline simulator::Transmitter::Values defaults() {
  return ddhost::defaultValues().entries();
}

inline simulator::Options still() {
  simulator::Options options;
  options.moving = false;
  options.silenceAfterReset = 2;
  return options;
}

inline connection::DriverIdentity driverIdentity() {
  connection::DriverIdentity identity;
  identity.manufacturerId = 0x11;
  identity.deviceType = 0x95;
  identity.deviceRevision = 2;
  identity.ddRevision = 4;
  identity.deviceName = "Quorvane M Turbidity / ZTR 2x3 / V2.40";
  return identity;
}

// A simulated transmitter holding the default configuration with `changes` laid over it, and a
// host that starts from the default configuration, connected to it through the wire.
class Rig {
 public:
  explicit Rig(const simulator::Transmitter::Values& changes = {},
               connection::ConnectOptions options = fast())
      : driver(platform::make<driver::DDDataModel>()),
        device(driver, with(changes), still()),
        wire(device),
        session(driver),
        host(session),
        connected(host, wire, options) {
    prepare(session);
  }

  static simulator::Transmitter::Values with(const simulator::Transmitter::Values& changes) {
    simulator::Transmitter::Values values = defaults();
    for (const auto& change : changes) values.push_back(change);
    return values;
  }

  static connection::ConnectOptions fast() {
    connection::ConnectOptions options;
    options.retry.timeout = transport::Milliseconds(5);
    options.retry.busyDelay = transport::Milliseconds(1);
    return options;
  }

  static void prepare(refhost::Session& s) {
    s.prepare();
    for (const auto& [name, value] : defaults())
      if (s.findItem(name, host::ItemKind::Variable)) s.setValue(name, value);
    s.clearErrors();
  }

  // Every readable value forgotten, then command 0; the wire's count starts afterwards.
  void identify() {
    connected.forgetDeviceValues();
    connected.identify(driverIdentity());
    wire.commands.clear();
    wire.requests.clear();
  }

  Variant held(const std::string& name) { return session.value(name); }

  host::Ref<host::IDDDataModel> driver;
  simulator::Transmitter device;
  Wire wire;
  refhost::Session session;
  hostcomm::SessionHost host;
  connection::ConnectedDevice connected;
};

// The value as the wire carries it (a FLOAT in single precision), for comparing what the host
// holds with what the device holds.
inline std::string onTheWire(const Variant& value) {
  if (value.isNumeric() &&
      (value.type() == platform::VarType::R8 || value.type() == platform::VarType::R4))
    return Variant::r4(static_cast<float>(value.toDouble())).describe();
  if (value.isNumeric()) return Variant::r8(value.toDouble()).describe();
  return value.describe();
}

}  // namespace connection_test
