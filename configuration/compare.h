#pragma once

#include <functional>
#include <string>
#include <vector>

#include "configuration/configuration.h"
#include "hostcomm/session_host.h"

// What differs between two configurations (two files, a file and a device, two devices).
namespace configuration {

// How a value looks to a person (its enumeration text, display format and unit) under the values
// the session holds now.
using ShownValue = std::function<std::string(refhost::Session& session, const std::string& variable,
                                             const platform::Variant& value)>;

// The device's settings: the variables that some read brings back and some write carries
// (outside INFO items), the withheld ones and the live readings left out, in registration order.
std::vector<std::string> settingVariables(hostcomm::SessionHost& host);

struct Side {
  bool held = false;  // the configuration holds a value
  platform::Variant value;
  // The value as a person sees it under this configuration; "(unknown: why)" or "(not held)".
  std::string shown;
};

struct Difference {
  std::string variable;
  std::string title;  // "Oper.mode (manu_mode)"
  Side a, b;
};

// The variables whose values differ (sameValue) or that one side holds and the other does not,
// in registration order: the settings only, or every variable either side names. Each side's
// value is shown under that side's own values. The session's values are as before afterwards.
std::vector<Difference> compare(hostcomm::SessionHost& host, const Configuration& a,
                                const Configuration& b, bool everything, const ShownValue& shown);

}  // namespace configuration
