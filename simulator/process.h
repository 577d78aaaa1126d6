#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hostcomm/session_host.h"
#include "platform/variant.h"
#include "simulator/dynamics.h"

// The process the simulated transmitter measures, and what it derives from its settings as a
// device of this description does:
// - the sensor sees turbidity in FNU; the transmitter shows it in the unit its operating mode
//   stands for: the entry of meas_value_units whose text is the mode's (FNU, NTU, ppm, mg/l,
//   g/l, %), in the special mode the one of the chosen display unit (kg/l, t/m3, %, None);
// - a new unit converts every value shown in it (the dependents of the unit relation of
//   meas_value_units: the measured value, the range, the sensor limits' counterparts, switch
//   points and thresholds) by the units' factors (kFactors in process.cpp);
// - the process-value and temperature offsets are added to the readings they correct, and
//   entering the real value (Real PV, Real temp.) sets the offset that makes the reading it; the
//   entry reads back as entered (or as the reading when the offset itself was written).
// Not modelled: the concentration table, the data sets, the wiper and cleaning cycles, relays
// switching, the current input, the second output and alarms; their values stay as written.
namespace simulator {

class Process {
 public:
  // The readings as configured are taken as the process now: its turbidity and temperature
  // before their offsets. The unit follows the operating mode from the start.
  Process(hostcomm::SessionHost& host, std::uint64_t seed, bool moving);

  // One answered request later: the measured values, the real values entered and the
  // secondary value (when it shows a temperature) as the process and the offsets give them.
  void step();
  // The primary value as shown now, in the mode's unit.
  double primaryValue() const;

  // Entering a real value sets its offset: the variable and the offset's new value when
  // `variable` is such an entry; nothing otherwise.
  std::optional<std::pair<std::string, platform::Variant>> offsetFor(
      const std::string& variable, const platform::Variant& value) const;

  // After a stored write of `variable`: an offset written as such makes its real value's entry
  // read back as the reading it gives now.
  void written(const std::string& variable);

  // After stored writes: when the settings call for another unit, every value shown in it is
  // converted and the unit variables hold the new code.
  void followUnit();
  // Takes the units the readings are shown in from the settings (followUnit does it too).
  void settle();

 private:
  // The reading before its offset: the turbidity in the primary value's unit, the temperature.
  double uncorrected(const std::string& reading) const;
  std::optional<double> wantedUnit() const;
  double factor(double unitCode) const;
  // The default-language text of an enumeration's entry, and the value of the entry with a text.
  std::string entryText(const std::string& variable, double value) const;
  std::optional<double> entryValue(const std::string& variable, const std::string& text) const;
  double number(const std::string& name) const;
  void setReal(const std::string& name, double value);
  void setCode(const std::string& name, double value);

  hostcomm::SessionHost& host_;
  refhost::Session& session_;
  bool moving_;
  std::uint64_t step_ = 0;
  Turbidity turbidity_;
  double turbidityNow_ = 0;                           // FNU, as the last answered request saw it
  double perFnu_ = 1;                                 // of the primary value's unit
  double (*secondaryFromCelsius_)(double) = nullptr;  // when the secondary value is a temperature
  double rawTemperature_ = 0;
  std::vector<std::string> shownInUnit_;  // the dependents of meas_value_units
};

}  // namespace simulator
