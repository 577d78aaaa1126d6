#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hart/bytes.h"
#include "host/data_model.h"
#include "platform/unlock_code.h"
#include "platform/variant.h"
#include "simulator/faults.h"
#include "transport/transport.h"

// The simulated transmitter: a HART slave of universal revision 5 that holds the device's values
// and answers every command of the description. At a polling address other than 0 it is on a
// multi-drop loop: its loop current stays at 4 mA and its status says the current is fixed. Its
// request and reply layouts are the ones the driver computes, through the reference host and the
// codec, so host and device cannot disagree on a layout.
namespace simulator {

struct Options {
  std::uint64_t seed = 1;  // of the measured value's curve and noise
  // Whether the measured value moves with each request; held still, every value stays as given.
  bool moving = true;
  // Requests left unanswered after a reset (command 42, the reset writes) or a change of the
  // operating mode, while the device restarts.
  int silenceAfterReset = 3;
  // The code that opens the device's configuration (manu_alarm_enable_code); 0 locks it.
  std::int32_t unlockCode = platform::kDefaultUnlockCode;
  // The device powers up with its configuration open unless told otherwise.
  bool startLocked = false;
  Faults faults;
};

// What happened to one request, for logs and tests.
struct Exchange {
  int command = -1;                 // -1 when the request was not a readable frame
  std::optional<int> responseCode;  // none when the device stayed silent
  std::string note;                 // why it stayed silent, or what it did besides
  // The request was meant for this device (it may still have stayed silent, restarting).
  bool addressed = false;
};

class Transmitter final : public transport::Responder {
 public:
  using Values = std::vector<std::pair<std::string, platform::Variant>>;

  // A device holding `values` (names the description does not know are ignored); its identity
  // (command 0) comes from those values. The driver describes the commands.
  Transmitter(host::Ref<host::IDDDataModel> driver, const Values& values, Options options = {});
  ~Transmitter() override;
  Transmitter(const Transmitter&) = delete;
  Transmitter& operator=(const Transmitter&) = delete;

  // One request frame in, the reply frame out (or silence). Safe to call from several threads.
  transport::Answer answer(hart::ByteSpan request) override;
  // A request heard damaged: the communication-error reply (the flags, then the device status)
  // when it is addressed to this device by its polling or its long address; silence otherwise.
  transport::Answer damaged(const hart::Frame& heard, std::uint8_t commErrors) override;
  // In burst mode (burst_mode_select 1): the reply of the command burst_command_number names
  // (1, 2 or 3), with the values of now, as a burst frame from the device's long address, the
  // master bit alternating; the burst-mode bit is set in every frame the device sends meanwhile.
  // Burst mode lasts until command 109 ends it; it outlasts a restart, but the device does not
  // burst while it restarts.
  transport::Answer burst() override;

  Exchange lastExchange() const;
  platform::Variant value(const std::string& name) const;
  void setValue(const std::string& name, const platform::Variant& value);
  void setFaults(Faults faults);
  bool locked() const;
  // The field device status byte the next reply would carry.
  std::uint8_t deviceStatus() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace simulator
