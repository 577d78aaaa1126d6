#include "simulator/process.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/relation.h"
#include "refhost/session.h"

namespace simulator {
namespace {

using platform::Variant;

constexpr const char* kMode = "manu_mode";
constexpr const char* kDisplayUnit = "manu_unit_display";
constexpr const char* kUnit = "meas_value_units";
// The unit byte the device sends with the parameters that are shown in the primary unit.
constexpr const char* kModeUnit = "unit_manu_mode";
constexpr const char* kPrimary = "manu_meas_value_main";
constexpr const char* kSecondary = "manu_meas_value_sv";
constexpr const char* kSecondaryUnit = "meas_value_units_sv";
constexpr const char* kTemperature = "manu_meas_value_temperature";
// The sensor limits, which this device keeps in the primary value's unit (its sensor unit is
// "not used"), move with it too.
constexpr std::array<const char*, 3> kSensorLimits = {
    "meas_upper_sensor_limit", "meas_lower_sensor_limit", "meas_minimum_span"};

// A reading, the offset added to it and the entry of the real value that sets the offset. The
// entry reads back as entered, or as the reading when the offset itself was last written.
struct Corrected {
  const char* reading;
  const char* entry;
  const char* offset;
};
constexpr Corrected kPrimaryCorrection = {kPrimary, "manu_pv_process_entry", "manu_pv_offset"};
constexpr Corrected kTemperatureCorrection = {kTemperature, "manu_temperature_process_entry",
                                              "manu_temperature_offset"};

// How many of each unit one FNU of turbidity makes. NTU and FNU read alike on formazin; the
// mass units count suspended solids at 2 mg/l per FNU (water: 1 ppm = 1 mg/l); 1 % is 10 g/l
// and 1 kg/l is 1 t/m3. "None" shows the turbidity as it is. Units not listed: 1.
struct Factor {
  std::string_view unit;
  double perFnu;
};
constexpr Factor kFactors[] = {
    {"FNU", 1},    {"NTU", 1},     {"ppm", 2},     {"mg/l", 2}, {"g/l", 0.002},
    {"%", 0.0002}, {"kg/l", 2e-6}, {"t/m3", 2e-6}, {"None", 1},
};

// A temperature in the unit of the secondary value, for the units that are temperatures.
struct TemperatureUnit {
  std::string_view unit;
  double (*fromCelsius)(double);
};
constexpr TemperatureUnit kTemperatureUnits[] = {
    {"°C", [](double c) { return c; }},
    {"°F", [](double c) { return c * 9 / 5 + 32; }},
};

std::string defaultText(const std::string& text) {
  return text.substr(0, text.find('|'));
}

}  // namespace

Process::Process(hostcomm::SessionHost& host, std::uint64_t seed, bool moving)
    : host_(host), session_(host.session()), moving_(moving), turbidity_(0, seed) {
  for (const host::Ref<host::IItem>& item : session_.items(host::ItemKind::UnitRelation)) {
    const host::Ref<host::IUnitRelation> relation = session_.computeUnit(item->ItemRef()->Name());
    if (!relation->UnitVariable() || relation->UnitVariable()->Name() != kUnit) continue;
    const host::Ref<host::IItemRefList> dependents = relation->Dependents();
    for (std::int32_t i = 0; dependents && i < dependents->Count(); ++i)
      shownInUnit_.push_back(dependents->Item(i)->Name());
  }
  shownInUnit_.insert(shownInUnit_.end(), kSensorLimits.begin(), kSensorLimits.end());
  if (const std::optional<double> unit = wantedUnit()) {
    setCode(kUnit, *unit);
    setCode(kModeUnit, *unit);
  }
  settle();
  turbidityNow_ = (number(kPrimary) - number(kPrimaryCorrection.offset)) / perFnu_;
  turbidity_ = Turbidity(turbidityNow_, seed);
  rawTemperature_ = number(kTemperature) - number(kTemperatureCorrection.offset);
}

double Process::primaryValue() const {
  return number(kPrimary);
}

void Process::step() {
  turbidityNow_ = moving_ ? turbidity_.at(step_++) : turbidity_.centre();
  setReal(kPrimary, uncorrected(kPrimary) + number(kPrimaryCorrection.offset));
  const double temperature = uncorrected(kTemperature) + number(kTemperatureCorrection.offset);
  setReal(kTemperature, temperature);
  if (secondaryFromCelsius_) setReal(kSecondary, secondaryFromCelsius_(temperature));
}

double Process::uncorrected(const std::string& reading) const {
  return reading == kPrimary ? turbidityNow_ * perFnu_ : rawTemperature_;
}

void Process::written(const std::string& variable) {
  for (const Corrected* corrected : {&kPrimaryCorrection, &kTemperatureCorrection})
    if (variable == corrected->offset)
      setReal(corrected->entry, uncorrected(corrected->reading) + number(corrected->offset));
}

void Process::settle() {
  perFnu_ = factor(number(kUnit));
  secondaryFromCelsius_ = nullptr;
  const std::string secondaryUnit = entryText(kSecondaryUnit, number(kSecondaryUnit));
  for (const TemperatureUnit& unit : kTemperatureUnits)
    if (unit.unit == secondaryUnit) secondaryFromCelsius_ = unit.fromCelsius;
}

std::optional<std::pair<std::string, Variant>> Process::offsetFor(const std::string& variable,
                                                                  const Variant& value) const {
  for (const Corrected* corrected : {&kPrimaryCorrection, &kTemperatureCorrection}) {
    if (variable != corrected->entry || !value.isNumeric()) continue;
    const double offset = value.toDouble() - uncorrected(corrected->reading);
    return std::make_pair(std::string(corrected->offset), Variant::r4(static_cast<float>(offset)));
  }
  return std::nullopt;
}

void Process::followUnit() {
  const std::optional<double> wanted = wantedUnit();
  const double now = number(kUnit);
  if (!wanted || *wanted == now) return settle();
  const double ratio = factor(*wanted) / factor(now);
  for (const std::string& name : shownInUnit_)
    if (session_.value(name).isNumeric()) setReal(name, number(name) * ratio);
  setCode(kUnit, *wanted);
  setCode(kModeUnit, *wanted);
  settle();
}

// The entry of meas_value_units whose text the mode's entry has; in a mode that names no unit
// (the special mode), the one of the chosen display unit.
std::optional<double> Process::wantedUnit() const {
  for (const char* chooser : {kMode, kDisplayUnit}) {
    const std::string text = entryText(chooser, number(chooser));
    if (text.empty()) continue;
    if (const std::optional<double> code = entryValue(kUnit, text)) return code;
  }
  return std::nullopt;
}

double Process::factor(double unitCode) const {
  const std::string unit = entryText(kUnit, unitCode);
  for (const Factor& f : kFactors)
    if (f.unit == unit) return f.perFnu;
  return 1;
}

std::string Process::entryText(const std::string& variable, double value) const {
  const host::Ref<host::IVarType> type = host_.computedType(variable);
  for (std::int32_t i = 0; type && i < type->EnumCount(); ++i)
    if (type->EnumAt(i)->Value() == value) return defaultText(type->EnumAt(i)->Description());
  return {};
}

std::optional<double> Process::entryValue(const std::string& variable,
                                          const std::string& text) const {
  const host::Ref<host::IVarType> type = host_.computedType(variable);
  for (std::int32_t i = 0; type && i < type->EnumCount(); ++i)
    if (defaultText(type->EnumAt(i)->Description()) == text) return type->EnumAt(i)->Value();
  return std::nullopt;
}

double Process::number(const std::string& name) const {
  const Variant value = session_.value(name);
  return value.isNumeric() ? value.toDouble() : 0;
}

void Process::setReal(const std::string& name, double value) {
  session_.setValue(name, Variant::r4(static_cast<float>(value)));
}

void Process::setCode(const std::string& name, double value) {
  session_.setValue(name, Variant::integer(static_cast<long long>(value)));
}

}  // namespace simulator
