#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "connection/errors.h"
#include "connection/identity.h"
#include "connection/link.h"
#include "connection/read_plan.h"
#include "connection/transactions.h"
#include "hostcomm/codec.h"
#include "hostcomm/session_host.h"
#include "transport/transport.h"

// The reference host connected to a live device: it identifies the device, reads values with
// the fewest transactions, writes values with the description's checks and re-reads what the
// refresh relations name. Values go into the host's session only when the device sent them
// with a response code of a success or warning class.
namespace connection {

struct ConnectOptions {
  std::uint8_t pollingAddress = 0;
  // Go on with a device whose manufacturer, device type or device revision differ from the
  // driver's (with a warning).
  bool force = false;
  // The master bit of every request (a secondary master, such as a handheld, sends 0); the
  // link must be opened as the same master.
  bool primaryMaster = true;
  RetryPolicy retry;
};

// A device of another type than the driver describes.
class WrongDeviceError : public DeviceError {
 public:
  using DeviceError::DeviceError;
};

// Values a request sends instead of the host's own.
using Overrides = std::map<std::string, platform::Variant>;

// One transaction sent and answered.
struct Sent {
  hostcomm::TransactionLayout layout;
  hostcomm::Data request;
  hostcomm::Reply reply;
  int responseClass = -1;    // the class the command gives the code; -1 for a code it omits
  std::string responseText;  // the command's text for the code, else its classic meaning
  bool accepted = false;     // a success or warning class: the reply's values were stored

  int responseCode() const { return reply.status.responseCode; }
  // "0 No specific error".
  std::string response() const;
};

// The variables of burst mode, which no read command of the description brings: the host learns
// burst_mode_select from the burst-mode bit in the address of every reply, burst_command_number
// from the burst frames it hears, and both from the echoes of their writes (commands 108, 109).
inline constexpr const char* kBurstModeVariable = "burst_mode_select";
inline constexpr const char* kBurstCommandVariable = "burst_command_number";
// How long a read of burst_command_number listens for a burst frame of a device that bursts.
inline constexpr transport::Milliseconds kBurstWait{3000};

// A burst frame of the connected device, decoded and stored.
struct Burst {
  hostcomm::CommandInfo command;
  Sent sent;                         // its request is empty
  std::vector<std::string> brought;  // the variables it stored, in frame order
};

// Called before each read of a plan and once at the end (done == total).
using Progress = std::function<void(std::size_t done, std::size_t total, const std::string& what)>;

struct ReadReport {
  std::size_t transactions = 0;     // reads of the plan, the identification included
  std::vector<std::string> stored;  // wanted variables that came back, in plan order
  // Wanted variables that stayed unknown, with the reason, in plan order.
  std::vector<std::pair<std::string, std::string>> unknown;
};

struct WriteReport {
  std::string variable;     // the first of the values written
  platform::Variant value;  // as sent
  // Every value the write sent from the caller, as sent, in the caller's order.
  std::vector<std::pair<std::string, platform::Variant>> values;
  std::string route;  // the write transaction, described
  Sent sent;
  ReadReport prepared;   // the reads the checks and the request needed first
  ReadReport refreshed;  // the re-reads the refresh relations name, after an accepted write
};

class ConnectedDevice {
 public:
  ConnectedDevice(hostcomm::SessionHost& host, transport::Transport& transport,
                  ConnectOptions options = {});

  // Command 0 to the polling address; stores what the device says of itself and uses its long
  // address from then on. DeviceError when nothing answers; WrongDeviceError for a device of
  // another type unless forced (then warnings() says so).
  const DeviceIdentity& identify(const DriverIdentity& driver);
  bool identified() const { return address_.has_value(); }
  // Empties every variable a read can bring, so that the host holds only what the device
  // sends from now on (host-side variables keep their values).
  void forgetDeviceValues();
  const DeviceIdentity& identity() const { return identity_; }
  const std::vector<std::string>& warnings() const { return warnings_; }

  // One transaction of a command (its first when none is given) as the host's current values
  // (and `overrides`) fill it. The reply's values are stored when the device accepts. Errors:
  // the link's (NoReply after the retries, ConnectionLost) and the codec's. Only command 0 goes
  // out before identify().
  hart::Result<Sent> send(const hostcomm::CommandInfo& command, std::optional<int> transaction,
                          const Overrides& overrides = {});

  // The reads of a plan, in order; the identification read counts as done when identify() ran.
  // DeviceError when the link fails or the device stays busy.
  ReadReport execute(const ReadPlan& plan, const Progress& progress = {});
  // Every readable variable.
  ReadReport upload(const Progress& progress = {});
  // (burst_mode_select and burst_command_number, which no read brings, are reported as the link
  // tells them: read() of burst_command_number listens for a burst frame up to kBurstWait when
  // the device bursts.)
  // These variables (InputError for a name the host does not hold).
  ReadReport read(const std::vector<std::string>& variables, const Progress& progress = {});

  // Writes a value typed by a person: reads what the checks and the request need, refuses with
  // InputError what the description does not allow (nothing is written then), sends the write
  // transaction that carries the variable and, when the device accepts, re-reads what the
  // refresh relations name. A refused write stores nothing and is reported, not raised.
  WriteReport write(const std::string& variable, std::string_view text);
  // The same with a value held elsewhere (checkedValue instead of parseValue).
  WriteReport write(const std::string& variable, const platform::Variant& value);
  // Values held elsewhere that one write transaction carries, sent together in one request
  // (command 18 writes tag, descriptor and date at once), each checked as above. InputError
  // when they do not share one transaction.
  WriteReport write(const std::vector<std::pair<std::string, platform::Variant>>& values);

  // The write transaction that carries the variable (by its element number for arrays), or
  // nothing when no write command does.
  std::optional<Binding> writeRoute(const std::string& variable);

  // Burst mode as the device's last reply says it (the burst-mode bit of its address); none
  // before the first reply.
  std::optional<bool> burstMode() const { return burstMode_; }
  // A burst frame heard on the link: from this device, the reply of a read command. Its values
  // are stored as a read's would be, and burst_command_number and burst_mode_select say what the
  // device bursts. Errors: not a readable burst frame (the decoder's), NotAReply for another
  // kind of frame, AddressNotOurs for another device's, CommandMismatch for a command the
  // description does not read, or the codec's.
  hart::Result<Burst> heard(hart::ByteSpan frame);
  // Asks the link for burst frames and stores those of this device that arrive before
  // `deadline`, oldest first; returns as soon as some came (or at the deadline, empty). Errors:
  // the link cannot carry them (Unavailable, SessionRefused) or broke (ConnectionLost).
  hart::Result<std::vector<Burst>> awaitBursts(transport::Clock::time_point deadline);

  ReadPlanner& planner();
  Link& link() { return link_; }
  hostcomm::SessionHost& host() { return host_; }
  // Requests sent (retries not counted).
  std::size_t requests() const { return requests_; }

 private:
  // A request sent and the reply frame that answers it.
  struct Raw {
    hostcomm::TransactionLayout layout;
    hostcomm::Data request;
    hart::Frame reply;
  };
  struct Reading;
  // A value to write and how it becomes the value the host holds (read from a text, or checked).
  struct Entered {
    std::string variable;
    std::function<platform::Variant()> value;
  };
  WriteReport write(const std::vector<Entered>& entries);
  hart::Result<Raw> exchange(const hostcomm::CommandInfo& command, std::optional<int> transaction,
                             const Overrides& overrides);
  Sent finish(const hostcomm::CommandInfo& command, Raw raw, hostcomm::Reply reply);
  void readOne(const PlannedRead& read, Reading& reading, int depth);
  void settle(const std::function<std::vector<std::string>()>& needed, Reading& reading, int depth);
  void noteBurstMode(bool on);
  // Whether the link has told the value of a burst-mode variable; otherwise why not.
  std::optional<std::string> untold(const std::string& variable);
  const std::vector<hostcomm::ResponseCodeInfo>& responseCodes(const hostcomm::CommandInfo& c);

  hostcomm::SessionHost& host_;
  Link link_;
  ConnectOptions options_;
  std::optional<hart::Address> address_;
  DeviceIdentity identity_;
  std::vector<std::string> warnings_;
  std::unique_ptr<ReadPlanner> planner_;
  std::optional<std::vector<Binding>> writes_;
  std::map<int, std::vector<hostcomm::ResponseCodeInfo>> codes_;
  std::set<std::string> fresh_;  // variables the device sent since identification
  std::size_t requests_ = 0;
  std::optional<bool> burstMode_;
  bool receivingBursts_ = false;
};

// The dynamic variables (class 9) that some read brings, in registration order.
std::vector<std::string> dynamicVariables(hostcomm::SessionHost& host, const ReadPlanner& planner);

}  // namespace connection
