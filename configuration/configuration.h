#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "connection/connected_device.h"
#include "connection/identity.h"
#include "platform/variant.h"
#include "refhost/session.h"

// A device's configuration as a record: the values a full upload brought, the variables that
// stayed unknown, and who it came from. Saved from a device, compared, edited offline and
// downloaded again; the file form lives with the tools.
namespace configuration {

using Value = std::pair<std::string, platform::Variant>;
// A variable and why it is not among the values.
using Reason = std::pair<std::string, std::string>;

// The time now, UTC: "2026-12-13T06:34:46Z".
std::string utcNow();

// Who a configuration was saved from, when, and by what.
struct Header {
  std::string device;        // the device's name as the driver gives it
  std::string manufacturer;  // the manufacturer's name (the entry of its code)
  std::string model;         // the model's name (the entry of the device type)
  int manufacturerId = -1;
  int deviceType = -1;
  int deviceRevision = -1;
  int ddRevision = -1;
  std::uint32_t deviceId = 0;
  std::string tag;
  std::string saved;   // UTC, "2026-12-13T06:34:46Z"
  std::string tool;    // "ddhost 1.4.188.39"
  std::string source;  // the device's address ("sim", "hart-ip://127.0.0.1")
  std::string edited;  // UTC, when a value was last changed offline; empty when never

  // "Veltmark Quorvane ZTR2X3, tag "TURB-101", device id 304113, saved 2026-12-13T06:34:46Z
  // from sim" (the names when the header has them).
  std::string describe() const;
};

struct Configuration {
  std::optional<Header> header;  // none for a plain values file
  std::vector<Value> values;     // saved in the description's registration order
  // The live readings when it was saved (measured values, output current, status bytes), kept
  // apart: they tell of the moment, not of how the device is set up.
  std::vector<Value> readings;
  std::vector<Reason> unknown;   // variables no read brought back
  std::vector<Reason> withheld;  // variables read but never kept in a file

  // The value among the values, else among the readings.
  const platform::Variant* find(std::string_view name) const;
  const std::string* unknownWhy(std::string_view name) const;
  // Replaces the value where it stands, else adds it in the registration order of `session`;
  // the variable is no longer unknown.
  void set(refhost::Session& session, const std::string& name, platform::Variant value);
};

// Variables a configuration never holds, and why: the lock variable holds the device's access
// code while the device is open.
const std::vector<Reason>& withheldVariables();
bool isWithheld(std::string_view name);

// Whether the variable is a live reading rather than a setting: dynamic (class 9) with a
// handling that does not allow writing. The operating mode is dynamic too, but a person writes
// it: a setting.
bool isReading(refhost::Session& session, const std::string& name);

// The header for a device identified now: its identity, the driver's, the tag the host holds,
// the current time; its manufacturer and model by name are the caller's to give.
Header headerFor(refhost::Session& session, const connection::DeviceIdentity& device,
                 const connection::DriverIdentity& driver, std::string tool, std::string source);

// The configuration the host holds after an upload: every value it stored, in registration
// order (withheld ones left out, readings apart), and the variables it left unknown with the
// reasons.
Configuration capture(refhost::Session& session, const connection::ReadReport& upload,
                      Header header);

// Whether two values are the same setting: both empty, both null, numbers equal (whole numbers
// exactly; where either is a floating-point value, as the single-precision values the wire
// carries), texts equal but for trailing blanks (the wire pads texts with blanks).
bool sameValue(const platform::Variant& a, const platform::Variant& b);

// What differs between the file's header and the driver (another manufacturer, device type or
// device revision, or no header at all), in words; nothing when it fits.
std::optional<std::string> headerMismatch(const Configuration& file,
                                          const connection::DriverIdentity& driver);

// Lays values over the session's current ones for the time being (names that are not
// variables are skipped) and puts the earlier values back when it goes.
class ValuesScope {
 public:
  explicit ValuesScope(refhost::Session& session) : session_(session) {}
  ~ValuesScope();
  ValuesScope(const ValuesScope&) = delete;
  ValuesScope& operator=(const ValuesScope&) = delete;

  void set(const std::string& name, const platform::Variant& value);
  void set(const std::vector<Value>& values);

 private:
  refhost::Session& session_;
  std::vector<Value> saved_;
};

}  // namespace configuration
