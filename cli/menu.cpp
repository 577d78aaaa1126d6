#include <algorithm>

#include "app/compute.h"
#include "app/describe.h"
#include "app/device_session.h"
#include "app/errors.h"
#include "app/item_names.h"
#include "app/live_device.h"
#include "app/printable.h"
#include "app/value_text.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "refhost/objects.h"
#include "refhost/session.h"

namespace ddhost {

using host::ItemKind;
using host::Ref;
using platform::Variant;

namespace {

std::string qualifierText(const Ref<host::IMenuItem>& item) {
  const auto* own = refhost::impl<refhost::MenuItem>(item);
  std::string shown;
  if (!own) return shown;
  for (const auto& [index, on] : own->qualifiers()) {
    if (on == 0) continue;
    if (index == 0)
      shown += " [display]";
    else if (index == 1)
      shown += " [read-only]";
    else
      shown += " [qualifier " + std::to_string(index) + "]";
  }
  return shown;
}

// Every line goes through printable(): a value, a label or a message never writes control
// characters to the terminal.
class MenuTree {
 public:
  MenuTree(refhost::Session& session, bool names, std::ostream& out)
      : session_(session), names_(names), out_(out) {}

  void menu(const std::string& name, int depth, const std::string& suffix = {}) {
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    Ref<host::IItem> item = session_.findItem(name, ItemKind::Menu);
    if (!item) {
      line(pad + name + suffix + "  (no menu of this name)");
      return;
    }
    ComputeOutcome outcome = compute(item);
    Ref<host::IMenu> menu = item.query<host::IMenu>();
    const auto* own = refhost::impl<refhost::Menu>(menu);
    std::string label = own ? shownText(own->label()) : "";
    line(pad + (label.empty() ? name : label + "  (" + name + ")") + suffix);
    report(outcome, pad + "  ");
    if (std::find(path_.begin(), path_.end(), name) != path_.end()) return;
    path_.push_back(name);
    const auto* items =
        own && own->items() ? refhost::impl<refhost::MenuItemList>(*own->items()) : nullptr;
    if (items)
      for (const Ref<host::IMenuItem>& entry : items->entries()) this->entry(entry, depth + 1);
    path_.pop_back();
  }

  bool failed() const { return failed_; }

 private:
  void line(const std::string& text) { out_ << printable(text) << "\n"; }

  // "Label", or "Label (name)" with --names; the name alone when there is no label.
  std::string title(const std::string& label, const std::string& name) const {
    if (label.empty()) return name;
    return names_ ? label + " (" + name + ")" : label;
  }

  ComputeOutcome compute(const Ref<host::IItem>& item) {
    ComputeOutcome outcome = computeItem(session_, item);
    failed_ = failed_ || outcome.failure.has_value();
    return outcome;
  }

  void report(const ComputeOutcome& outcome, const std::string& pad) {
    for (const std::string& message : outcome.errors) line(pad + "! " + message);
    if (outcome.failure) line(pad + "! failed: " + *outcome.failure);
  }

  void entry(const Ref<host::IMenuItem>& item, int depth) {
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    const std::string qualifiers = qualifierText(item);
    const auto* own = refhost::impl<refhost::MenuItem>(item);
    Ref<host::IItemRef> ref = own ? own->ref().value_or(nullptr) : nullptr;
    if (!ref) {
      line(pad + "(unresolved reference)" + qualifiers);
      return;
    }
    const auto [name, kind] = refhost::refState(ref);
    switch (static_cast<ItemKind>(kind)) {
      case ItemKind::Menu:
        if (std::find(path_.begin(), path_.end(), name) != path_.end())
          line(pad + name + qualifiers + "  (cycle: already open above)");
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
        line(pad + name + " (item kind " + std::to_string(kind) + ")" + qualifiers);
    }
  }

  void variable(const std::string& name, const std::string& pad, const std::string& qualifiers) {
    Ref<host::IItem> item = session_.findItem(name, ItemKind::Variable);
    if (!item) {
      line(pad + name + qualifiers + "  (no variable of this name)");
      return;
    }
    ComputeOutcome outcome = compute(item);
    const auto* variable = refhost::impl<refhost::Variable>(item->AsVariable());
    if (!variable) return;
    const std::string unit = unitText(session_, name);
    line(pad + title(shownText(variable->label()), name) + " = " +
         shownValue(*variable, variable->value()) + (unit.empty() ? "" : " " + unit) +
         (variable->valid().value_or(platform::kTrue) == 0 ? "  (invalid)" : "") + qualifiers);
    report(outcome, pad + "  ");
  }

  void method(const std::string& name, const std::string& pad, const std::string& qualifiers) {
    Ref<host::IItem> item = session_.findItem(name, ItemKind::Method);
    if (!item) {
      line(pad + name + " [action]" + qualifiers + "  (no method of this name)");
      return;
    }
    ComputeOutcome outcome = compute(item);
    const auto* method = refhost::impl<refhost::Method>(item->AsMethod());
    std::string label = method ? shownText(method->label()) : "";
    line(pad + title(label, name) + " [action]" + qualifiers +
         (outcome.methodValid && !*outcome.methodValid ? "  (invalid)" : ""));
    report(outcome, pad + "  ");
  }

  refhost::Session& session_;
  bool names_;
  std::ostream& out_;
  std::vector<std::string> path_;
  bool failed_ = false;
};

// What the marks of the tree mean, in one line under it.
constexpr const char* kLegend =
    "Marks: [display] a value to keep an eye on (the description puts it in view in this "
    "menu), [read-only] not editable from this menu, [action] starts a method, (invalid) not "
    "valid with the current values.";

// Where the values come from, the tree under `menu` and its legend; an unknown menu name is bad
// input.
int writeMenu(refhost::Session& session, const std::string& origin, const std::string& menu,
              bool names, std::ostream& out) {
  requireItem(session, menu, ItemKind::Menu);
  out << printable("Values: " + origin) << "\n\n";
  MenuTree tree(session, names, out);
  tree.menu(menu, 0);
  out << "\n" << kLegend << "\n";
  return tree.failed() ? kExitFailure : kExitOk;
}

}  // namespace

int runMenu(const ModuleOptions& module, const ValueOptions& valueOptions, const std::string& menu,
            bool names, std::ostream& out, std::ostream& err) {
  ChosenValues values = chooseValues(valueOptions);
  DeviceSession device(module, values, err);
  return writeMenu(device.session(), valuesOrigin(device, valueOptions, nullptr), menu, names, out);
}

namespace {

// The menu tree with the device's values, read with one upload.
int runMenuOnline(const ModuleOptions& module, const ValueOptions& valueOptions,
                  const DeviceArgs& args, const std::string& menu, bool names, std::ostream& out,
                  std::ostream& err) {
  return onDevice(module, valueOptions, args, err, [&](DeviceSession& device, LiveDevice& live) {
    noteUnknown(live.device().upload(progressBar(err)), err);
    return writeMenu(device.session(), valuesOrigin(device, valueOptions, &live), menu, names, out);
  });
}

class MenuCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command =
        app.add_subcommand("menu", "Show a menu tree as a host would, with current values");
    command->add_option("NAME", menu_, "Menu to start from")->capture_default_str();
    command->add_flag("--names", names_, "Show each item's name beside its label");
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    addDeviceOptions(*command, device_, false);
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    if (device_.given())
      return runMenuOnline(global_->moduleOptions(), values_.options(), device_, menu_, names_, out,
                           err);
    return runMenu(global_->moduleOptions(), values_.options(), menu_, names_, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  DeviceArgs device_;
  std::string menu_ = "root_menu";
  bool names_ = false;
};

}  // namespace

std::unique_ptr<Command> makeMenuCommand() {
  return std::make_unique<MenuCommand>();
}

}  // namespace ddhost
