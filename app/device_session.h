#pragma once

#include <memory>
#include <ostream>

#include "app/driver_source.h"
#include "app/options.h"
#include "app/values.h"
#include "refhost/session.h"

namespace ddhost {

// The values a command starts from: the default configuration unless --no-defaults, with the
// values file laid over it. Raises UsageError for a bad values file.
struct ChosenValues {
  ValueSet values;
  ValueSet fromFile;
};
ChosenValues chooseValues(const ValueOptions& options);

// A reference host around the loaded driver, prepared (everything registered, arrays,
// collections and variables computed once) and holding the chosen current values, with an
// empty error sink.
class DeviceSession {
 public:
  // Values for names that are not registered variables are skipped; those from the values file
  // are reported on `err`.
  DeviceSession(const ModuleOptions& module, const ChosenValues& values, std::ostream& err);
  ~DeviceSession();

  refhost::Session& session() { return *session_; }
  // The values actually set, in the order they were set.
  const ValueSet& applied() const { return applied_; }
  const std::string& origin() const { return driver_.origin; }
  const host::Ref<host::IKernelInformation>& information() const { return driver_.information; }

 private:
  LoadedDriver driver_;  // outlives the session: the driver's code must stay loaded
  std::unique_ptr<refhost::Session> session_;
  ValueSet applied_;
};

// The values a simulated device starts from: the chosen ones, each value of the values file
// for an enumeration a person may write checked as a device holds it: one of its entries (a text
// names the entry with that description, in any language). UsageError listing what does not fit,
// with the entries, unless `force` (then a warning on `err` and the value as given).
ValueSet deviceValues(DeviceSession& session, const ChosenValues& values, bool force,
                      std::ostream& err);

}  // namespace ddhost
