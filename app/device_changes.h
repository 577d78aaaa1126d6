#pragma once

#include <string>
#include <vector>

#include "connection/connected_device.h"
#include "refhost/session.h"

// What a write did to the device beyond the value written, as a person follows it.
namespace ddhost {

// The method that opens a locked device with its access code.
inline constexpr const char* kUnlockMethod = "meth_access_device";

// Whether the device refused a request because it is locked ("Access restricted").
bool refusedAsLocked(const connection::Sent& sent);

struct Change {
  std::string variable;
  std::string title;   // "PV unit (meas_value_units)"
  std::string before;  // as shown before the write, under the values of then
  std::string after;   // as shown now
};

struct WriteEffects {
  // The values a person sees (labelled variables) that the refresh relations read again and
  // that changed, in the order they were read.
  std::vector<Change> changed;
  // The other values read again: unchanged, or internal to the description (unit codes,
  // element numbers).
  std::vector<std::string> others;
};
WriteEffects writeEffects(refhost::Session& session, const connection::WriteReport& report);

}  // namespace ddhost
