#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "configuration/changed_flag.h"
#include "configuration/compare.h"
#include "configuration/configuration.h"
#include "configuration/write_order.h"
#include "connection/connected_device.h"

// A configuration written to a connected device: the settings of the file that differ from the
// device, one write per transaction, in the order the description implies, each checked again
// under the values the device holds by then, then read back.
namespace configuration {

struct PlannedValue {
  std::string variable;
  std::string title;       // "Oper.mode (manu_mode)"
  platform::Variant from;  // the device's value before the download (empty when unknown)
  platform::Variant to;    // the file's value, as the host holds it
  std::string fromShown;   // under the device's values
  std::string toShown;     // under the file's values
  // Why the check before the write would skip it once the writes before it are made; nothing
  // when it goes out.
  std::optional<std::string> skip;
};

// One write transaction of the download.
struct PlannedWrite {
  connection::Binding route;
  std::vector<PlannedValue> values;  // in registration order
  std::vector<Dependency> after;     // what holds it back behind the writes before it
};

struct DownloadPlan {
  std::vector<PlannedWrite> writes;  // in writing order
  // The file's settings the device holds already.
  std::vector<std::string> same;
  // The file's values a download does not write, and why (read-only, write-only, withheld, not
  // a variable, not writable in the file's own configuration).
  std::vector<Reason> leftOut;
  // Every setting of the file, as the host holds it, read back and compared at the end.
  std::vector<Value> verify;
};

// Plans the download of `file` to the connected device, whose values the host holds (uploaded
// before). The file's settings are checked under the file's own values laid over the device's
// (InputError listing every value its variable cannot take there; nothing is written then), the
// ones that differ from the device grouped per write transaction and ordered: after what their
// attribute and validity procedures read, their unit variable and what their transaction also
// sends (all required), and where possible after the writes whose refresh relations change them
// (the dependencies recorded under the device's values and under the file's). CycleError when
// the required ones leave no order. `shown` formats the values for people.
DownloadPlan planDownload(connection::ConnectedDevice& device, const Configuration& file,
                          const ShownValue& shown);

struct DownloadOptions {
  // The device's access code. The device locks itself when it restarts (after a change of the
  // operating mode); with the code the download opens it again when it refuses a write as
  // locked ("Access restricted"), and at the end leaves it locked or open as it found it.
  // Without it such a refusal stops the download.
  std::optional<std::int32_t> accessCode;
  // Run the description's method that clears the configuration-changed flag after a complete
  // download.
  bool resetChangedFlag = false;
};

// A write that did not go through.
struct Stop {
  std::string route;
  std::vector<std::string> variables;
  std::string why;  // the response code and its text, or what the exchange met
};

struct Mismatch {
  std::string variable;
  platform::Variant file;
  platform::Variant device;
  // A value the download did not write that the device changed itself when this variable was
  // written (its refresh relations say so): a file edited to another operating mode still
  // holds the old mode's units, which the device cannot keep under the new one.
  std::optional<std::string> changedBy;
};

struct DownloadReport {
  std::vector<Value> written;   // values the device accepted, in writing order
  std::vector<Reason> skipped;  // refused by the check before their write
  // Values the device came to hold through the writes before theirs (a new operating mode
  // brings its units): not written again.
  std::vector<std::string> heldAlready;
  std::optional<Stop> refused;  // the device refused this write: the download stopped there
  // The exchange failed (no reply, lost connection): the write may or may not have been stored.
  std::optional<Stop> failed;
  std::vector<std::string> notAttempted;  // variables of the writes after a stop
  bool verified = false;                  // the settings were read back
  std::vector<Mismatch> differing;        // read back with another value than the file's
  std::vector<Reason> unread;             // could not be read back
  std::vector<std::string> notes;         // what the download did besides the writes
  // The run of the method that clears the configuration-changed flag, when it ran.
  std::optional<FlagReset> changedFlagReset;

  // Every setting written or held already, and read back as the file has it (or as the device
  // derives it from the values written).
  bool complete() const;
};

// Called before each write (and once at the end with done == total).
using StepProgress =
    std::function<void(std::size_t done, std::size_t total, const std::string& what)>;

// Carries out a plan. Stops at the first write the device refuses or whose exchange fails,
// saying what was written, what was refused and what was not attempted; after the last write
// reads every setting of the file back. Raises nothing for the device's answers.
DownloadReport runDownload(connection::ConnectedDevice& device, const DownloadPlan& plan,
                           const DownloadOptions& options, const StepProgress& progress = {});

}  // namespace configuration
