#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/device_session.h"
#include "app/live_device.h"
#include "configuration/compare.h"
#include "configuration/configuration.h"

// What every front end does with configurations: values shown as a person reads them, and a
// device's configuration uploaded with its header.
namespace ddhost {

// A value as a person sees it: enumeration text or display format, then the unit, under the
// values the session holds now.
configuration::ShownValue shownWithUnit();

// The header of a configuration taken now from the connected device: its identity and its
// names, the driver's identity, the tag the host holds, the time, and where it came from.
configuration::Header configurationHeader(refhost::Session& session,
                                          const connection::DeviceIdentity& device,
                                          const connection::DriverIdentity& driver,
                                          std::string source);

// Every readable value of the connected device, uploaded (a progress bar on `err`), as a
// configuration with its header.
configuration::Configuration uploadConfiguration(DeviceSession& session, LiveDevice& live,
                                                 std::ostream& err);

// "Label (name)" of every variable in `names`, comma-separated.
std::string titles(refhost::Session& session, const std::vector<std::string>& names);

}  // namespace ddhost
