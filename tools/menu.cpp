#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

#include "refhost/session.h"
#include "tools/commands.h"
#include "tools/compute.h"
#include "tools/describe.h"
#include "tools/device_session.h"
#include "tools/errors.h"
#include "tools/host_state.h"

namespace ddhost {

using host::Ref;
using model::ItemKind;
using platform::Variant;
using platform::VarType;

namespace {

constexpr std::int32_t kEnumerated = 4;
constexpr std::int32_t kBitEnumerated = 5;

// A value through the variable's display format when that is a plain printf conversion
// (".2f", "4u", "%G"); anything else is shown as the number itself.
std::string formatNumber(double value, std::string format) {
  if (!format.empty() && format.front() == '%') format.erase(0, 1);
  static const std::regex conversion(R"([-+ 0#]*[0-9]{0,3}(\.[0-9]{1,2})?[diuxXfFeEgG])");
  char buffer[128];
  if (std::regex_match(format, conversion)) {
    const char type = format.back();
    const std::string spec = "%" + format.substr(0, format.size() - 1);
    if (type == 'd' || type == 'i')
      std::snprintf(buffer, sizeof buffer, (spec + "lld").c_str(),
                    static_cast<long long>(std::llround(value)));
    else if (type == 'u' || type == 'x' || type == 'X')
      std::snprintf(buffer, sizeof buffer, (spec + "ll" + type).c_str(),
                    static_cast<unsigned long long>(std::llround(std::max(value, 0.0))));
    else
      std::snprintf(buffer, sizeof buffer, (spec + type).c_str(), value);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
  }
  return buffer;
}

std::string shownValue(const Ref<host::IVariable>& variable, const Variant& value) {
  if (value.isEmpty()) return "(no value)";
  if (value.isNull()) return "(null)";
  if (value.type() == VarType::String) return "\"" + value.asString() + "\"";
  if (!value.isNumeric()) return value.describe();
  Ref<host::IVarType> type = variable->Type();
  const double number = value.toDouble();
  const std::int32_t kind = type && wasSet(type, "SetKind") ? type->Kind() : -1;
  if (kind == kEnumerated) {
    Ref<host::IEnumValue> entry = type->EnumValue(static_cast<std::int32_t>(number));
    if (entry) return defaultLanguage(entry->Description());
    return formatNumber(number, "g") + " (no such entry)";
  }
  if (kind == kBitEnumerated) {
    const auto bits = static_cast<std::int32_t>(number);
    std::string shown;
    for (std::int32_t i = 0; i < type->BitEnumCount(); ++i) {
      Ref<host::IBitEnumValue> entry = type->BitEnumAt(i);
      if (bits & entry->Value())
        shown += (shown.empty() ? "" : ", ") + defaultLanguage(entry->Description());
    }
    return formatNumber(number, "g") + (shown.empty() ? "" : " (" + shown + ")");
  }
  return formatNumber(number,
                      type && wasSet(type, "SetDisplayFormat") ? type->DisplayFormat() : "g");
}

std::string qualifierText(const Ref<host::IMenuItem>& item) {
  std::string text;
  if (item->Qualifier(0) != 0) text += " [display]";
  if (item->Qualifier(1) != 0) text += " [read-only]";
  return text;
}

class MenuTree {
 public:
  MenuTree(refhost::Session& session, std::ostream& out) : session_(session), out_(out) {}

  void menu(const std::string& name, int depth, const std::string& suffix = {}) {
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    Ref<host::IItem> item = session_.findItem(name, ItemKind::Menu);
    if (!item) {
      out_ << pad << name << suffix << "  (no menu of this name)\n";
      return;
    }
    ComputeOutcome outcome = compute(item);
    Ref<host::IMenu> menu = item.query<host::IMenu>();
    std::string label = wasSet(menu, "SetLabel") ? defaultLanguage(menu->Label()) : "";
    out_ << pad << (label.empty() ? name : label + "  (" + name + ")") << suffix << "\n";
    report(outcome, pad + "  ");
    if (std::find(path_.begin(), path_.end(), name) != path_.end()) return;
    path_.push_back(name);
    Ref<host::IMenuItemList> items = menu->Items();
    for (std::int32_t i = 0; items && i < items->Count(); ++i) entry(items->Item(i), depth + 1);
    path_.pop_back();
  }

  bool failed() const { return failed_; }

 private:
  ComputeOutcome compute(const Ref<host::IItem>& item) {
    ComputeOutcome outcome = computeItem(session_, item);
    failed_ = failed_ || outcome.failure.has_value();
    return outcome;
  }

  void report(const ComputeOutcome& outcome, const std::string& pad) {
    for (const std::string& message : outcome.errors) out_ << pad << "! " << message << "\n";
    if (outcome.failure) out_ << pad << "! failed: " << *outcome.failure << "\n";
  }

  void entry(const Ref<host::IMenuItem>& item, int depth) {
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    const std::string qualifiers = qualifierText(item);
    Ref<host::IItemRef> ref = item->GetRef();
    if (!ref) {
      out_ << pad << "(unresolved reference)" << qualifiers << "\n";
      return;
    }
    const std::string name = ref->Name();
    switch (static_cast<ItemKind>(ref->Kind())) {
      case ItemKind::Menu:
        if (std::find(path_.begin(), path_.end(), name) != path_.end())
          out_ << pad << name << qualifiers << "  (cycle: already open above)\n";
        else
          menu(name, depth, qualifiers);
        return;
      case ItemKind::Variable:
        variable(name, pad, qualifiers);
        return;
      case ItemKind::Method:
        method(name, pad, qualifiers);
        return;
      default:
        out_ << pad << name << " (item kind " << ref->Kind() << ")" << qualifiers << "\n";
    }
  }

  void variable(const std::string& name, const std::string& pad, const std::string& qualifiers) {
    Ref<host::IItem> item = session_.findItem(name, ItemKind::Variable);
    if (!item) {
      out_ << pad << name << qualifiers << "  (no variable of this name)\n";
      return;
    }
    ComputeOutcome outcome = compute(item);
    Ref<host::IVariable> variable = item->AsVariable();
    std::string label = wasSet(variable, "SetLabel") ? defaultLanguage(variable->Label()) : "";
    std::string unit =
        wasSet(variable, "SetConstantUnit") ? defaultLanguage(variable->ConstantUnit()) : "";
    out_ << pad << (label.empty() ? name : label) << " = "
         << shownValue(variable, session_.value(name)) << (unit.empty() ? "" : " " + unit);
    if (wasSet(variable, "SetValid") && variable->Valid() == 0) out_ << "  (invalid)";
    out_ << qualifiers << "\n";
    report(outcome, pad + "  ");
  }

  void method(const std::string& name, const std::string& pad, const std::string& qualifiers) {
    Ref<host::IItem> item = session_.findItem(name, ItemKind::Method);
    if (!item) {
      out_ << pad << name << " [action]" << qualifiers << "  (no method of this name)\n";
      return;
    }
    ComputeOutcome outcome = compute(item);
    Ref<host::IMethod> method = item->AsMethod();
    std::string label = wasSet(method, "SetLabel") ? defaultLanguage(method->Label()) : "";
    out_ << pad << (label.empty() ? name : label) << " [action]" << qualifiers;
    if (outcome.methodValid && !*outcome.methodValid) out_ << "  (invalid)";
    out_ << "\n";
    report(outcome, pad + "  ");
  }

  refhost::Session& session_;
  std::ostream& out_;
  std::vector<std::string> path_;
  bool failed_ = false;
};

}  // namespace

int runMenu(const ModuleOptions& module, const ValueOptions& valueOptions, const std::string& menu,
            std::ostream& out, std::ostream& err) {
  ChosenValues values = chooseValues(valueOptions);
  DeviceSession device(module, values, err);
  MenuTree tree(device.session(), out);
  tree.menu(menu, 0);
  return tree.failed() ? kExitFailure : kExitOk;
}

}  // namespace ddhost
