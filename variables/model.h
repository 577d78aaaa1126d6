#pragma once

// The variable model: one declarative entry per variable, run by one generic procedure.
//
// An entry reads like the variable's description. Plain content is constant; an attribute that
// depends on current values names a small procedure instead. For example:
//
//   constexpr EnumEntry kModeEntries[] = {{0, "FNU"}, {1, "NTU"}, {6, "spec.|de|spez."}};
//
//   {.name = "manu_output_sim_value",
//    .label = "Sim.value|de|Simulationswert",
//    .classes = {Class::AnalogOutput},
//    .unit = "mA|kt|.b.mA.e.",
//    .kind = Kind::Float,
//    .rangeProc = simValueRange,          // Range simValueRange(const model::Context&)
//    .display = ".2f",
//    .edit = ".2f",
//    .handling = Handling::ReadWrite},
//
//   {.name = "manu_mode", .label = "Oper.mode|de|Betriebsart",
//    .classes = {Class::Settings, Class::Dynamic}, .kind = Kind::Enumerated, .size = 1,
//    .largest = 6, .entries = kModeEntries, .handling = Handling::ReadWrite},
//
// Bounds keep the number type they are written with: an integer literal becomes a 16-bit integer
// (32-bit above 32767), a literal with a fraction a double; a negative bound is written negated
// (-5); `.range = {.high = 253}` sets the upper bound alone. `.validity = validWhen(condition)`
// makes the variable valid while the condition holds; without it the procedure leaves the host's
// validity alone.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "host/type_kind.h"
#include "model/condition.h"
#include "model/context.h"

namespace variables {

using host::Ref;
using platform::Variant;

using Kind = host::TypeKind;

// Untouched: the procedure never calls the handling operations; the host keeps what it has.
enum class Handling : std::uint8_t { Untouched, Read, Write, ReadWrite };

// A range bound with the number type it is passed to the host with.
class Number {
 public:
  enum class Type : std::uint8_t { None, I2, I4, R8 };
  constexpr Number() = default;
  // Implicit, so that a bound is written as the plain literal.
  constexpr Number(int value)
      : type_(value >= -32768 && value <= 32767 ? Type::I2 : Type::I4), value_(value) {}
  constexpr Number(double value) : type_(Type::R8), value_(value) {}

  constexpr bool present() const { return type_ != Type::None; }
  constexpr Type type() const { return type_; }
  constexpr double value() const { return value_; }
  Variant variant() const;

 private:
  Type type_ = Type::None;
  double value_ = 0;
};

// Range 0 of a numeric variable; an absent bound is not set at all.
struct Range {
  Number low = {};
  Number high = {};
};

// The class indices this description gives its variables; the host gives them their meaning.
enum class Class : std::int8_t {
  TableAndLimits = 0,  // the concentration table, the sensor limits
  Settings = 2,        // measurement, sensor, input, relay-selection, limit-check, alarm settings
  Units = 3,           // the unit auxiliaries and the display-format choice
  AnalogOutput = 4,    // analog-output settings and values
  Control = 6,         // relay, controller, cleaning, hold and current-input switching
  Protocol = 7,        // HART protocol variables
  Identification = 8,  // identification and service
  Dynamic = 9,         // values that change without user action; never alone
  Diagnostic = 10,     // status bytes and response code
  HostLocal = 12,      // lookup tables, INDEX auxiliaries, host-reserved variables
};

// Up to three indices, set in the listed order.
template <class Index>
class Indices {
 public:
  constexpr Indices() = default;
  constexpr Indices(std::initializer_list<Index> indices) {
    for (Index index : indices) indices_[count_++] = index;
  }
  constexpr std::span<const Index> indices() const { return {indices_, count_}; }

 private:
  Index indices_[3] = {};
  std::size_t count_ = 0;
};

// A variable's classes, set after all 13 class flags are cleared.
using Classes = Indices<Class>;
// A bit entry's status classes (0 to 15).
using StatusClasses = Indices<std::int8_t>;

// One enumeration entry; an empty help is passed as "".
struct EnumEntry {
  std::int32_t value;
  std::string_view description = {};
  std::string_view help = {};
};

// Output kinds of an output class.
enum class Output : std::int8_t { None = -1, DigitalValue = 0, AnalogOutput = 2, AllOutputs = 3 };

// One bit-enumeration entry: its status-class indices (set in this order) and at most one
// output class with its two flags (0: held at a fixed value, 1: value not to be trusted).
struct BitEntry {
  std::int32_t bit;
  std::string_view description = {};
  StatusClasses statusClasses = {};
  Output output = Output::None;
  bool fixed = false;
  bool untrusted = false;
};

// Adds enumeration entries to the descriptor, each created, filled and added at once, so that a
// procedure's reads fall between the entries exactly where it makes them.
class EnumEntries {
 public:
  EnumEntries(const model::Context& context, const Ref<host::IVarType>& type)
      : context_(context), type_(type) {}
  void add(std::int32_t value, std::string_view description, std::string_view help = {}) const;
  void add(const EnumEntry& entry) const { add(entry.value, entry.description, entry.help); }
  // The description is that of the source variable's entry with the same value, looked up now.
  void addCopied(std::int32_t value, std::string_view source) const;

 private:
  const model::Context& context_;
  const Ref<host::IVarType>& type_;
};

struct VariableSpec;

// Procedures for conditional attributes. Each gets its own entry, so that one procedure can serve
// several variables through their entries' data; they read current values through
// context.kernel and return constants (texts are string literals).
using TextProc = std::string_view (*)(const model::Context& context, const VariableSpec& spec);
using RangeProc = Range (*)(const model::Context& context, const VariableSpec& spec);
using EntriesProc = void (*)(const model::Context& context, const VariableSpec& spec,
                             const EnumEntries& entries);
using HandlingProc = Handling (*)(const model::Context& context, const VariableSpec& spec);

// When a variable is valid: no rule (the procedure never touches the host's flag), always (set
// once, nothing read), or while a condition holds (set valid, then the decided condition).
struct Validity {
  enum class Rule : std::uint8_t { None, Always, When };
  Rule rule = Rule::None;
  model::Condition (*condition)() = nullptr;
};
inline constexpr Validity kAlwaysValid{Validity::Rule::Always};
constexpr Validity validWhen(model::Condition (*condition)()) {
  return {Validity::Rule::When, condition};
}

// The description of one variable, group by group in the order the runner applies them.
struct VariableSpec {
  std::string_view name;

  Validity validity = {};

  // Label: none (never set), a text ("" included), or a procedure.
  std::optional<std::string_view> label = std::nullopt;
  TextProc labelProc = nullptr;

  Classes classes = {};
  std::string_view help = {};  // empty: not set
  std::string_view unit = {};  // constant unit; empty: not set

  // Type.
  Kind kind = Kind::Float;
  std::int16_t size = 0;  // not set for FLOAT
  // FLOAT and UNSIGNED_INTEGER: range, then own formats (empty: keeps "%G").
  Range range = {};
  RangeProc rangeProc = nullptr;
  std::string_view display = {};
  TextProc displayProc = nullptr;
  std::string_view edit = {};
  // ENUMERATED and BIT_ENUMERATED: the largest value (bit), set before the entries.
  std::int32_t largest = 0;
  std::span<const EnumEntry> entries = {};
  // When set, every entry's description is copied from this variable's entry of equal value
  // (looked up anew per entry) instead of taken from the table; for bit entries as well.
  std::string_view descriptionsFrom = {};
  EntriesProc entriesProc = nullptr;  // replaces `entries`
  std::span<const BitEntry> bits = {};
  // BIT_ENUMERATED: entries get no status classes at all (the host is handed Nothing).
  bool noStatusClasses = false;
  // INDEX: the array whose element numbers are the valid indices.
  std::string_view indexedArray = {};

  Handling handling = Handling::Untouched;
  HandlingProc handlingProc = nullptr;

  // Post-edit method (item kind 4); empty: none. A procedure chooses between it and the
  // alternative.
  std::string_view postEdit = {};
  std::string_view postEditAlternative = {};
  TextProc postEditProc = nullptr;
};

// The validity procedure of a variable (its rule; nothing for a variable without one).
void applyValidity(const VariableSpec& spec, const model::Context& context,
                   const Ref<host::IVariable>& obj);

// The shared steps of every attribute procedure.
void resetVariableClasses(const Ref<host::IVariable>& obj);
void resetVariableHandling(const Ref<host::IVariable>& obj);

// The attribute procedure of one variable: validity, label, classes, help, constant unit, type,
// handling, post-edit actions.
void computeVariable(const VariableSpec& spec, const model::Context& context,
                     const Ref<host::IVariable>& obj);

// The display format that follows the operating mode: with manu_mode = 6 it is chosen by
// manu_format_display (0 ".3f", 1 ".2f", 2 ".1f", 3 ".0f", else ".3f"), otherwise ".2f".
std::string_view numberFormat(const model::Context& context, const VariableSpec& spec);

// The display format chosen by manu_format_display alone (the part of numberFormat for mode 6).
std::string_view formatDisplayFormat(const model::Context& context, const VariableSpec& spec);

}  // namespace variables
