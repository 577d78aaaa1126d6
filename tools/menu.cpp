#include <algorithm>

#include "refhost/objects.h"
#include "refhost/session.h"
#include "tools/command.h"
#include "tools/commands.h"
#include "tools/compute.h"
#include "tools/describe.h"
#include "tools/device_session.h"
#include "tools/errors.h"
#include "tools/live_device.h"
#include "tools/value_text.h"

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
    const auto* own = refhost::impl<refhost::Menu>(menu);
    std::string label = own ? shownText(own->label()) : "";
    out_ << pad << (label.empty() ? name : label + "  (" + name + ")") << suffix << "\n";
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
    const auto* own = refhost::impl<refhost::MenuItem>(item);
    Ref<host::IItemRef> ref = own ? own->ref().value_or(nullptr) : nullptr;
    if (!ref) {
      out_ << pad << "(unresolved reference)" << qualifiers << "\n";
      return;
    }
    const auto [name, kind] = refhost::refState(ref);
    switch (static_cast<ItemKind>(kind)) {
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
        out_ << pad << name << " (item kind " << kind << ")" << qualifiers << "\n";
    }
  }

  void variable(const std::string& name, const std::string& pad, const std::string& qualifiers) {
    Ref<host::IItem> item = session_.findItem(name, ItemKind::Variable);
    if (!item) {
      out_ << pad << name << qualifiers << "  (no variable of this name)\n";
      return;
    }
    ComputeOutcome outcome = compute(item);
    const auto* variable = refhost::impl<refhost::Variable>(item->AsVariable());
    if (!variable) return;
    std::string label = shownText(variable->label());
    std::string unit = shownText(variable->constantUnit());
    out_ << pad << (label.empty() ? name : label) << " = "
         << shownValue(*variable, variable->value()) << (unit.empty() ? "" : " " + unit);
    if (variable->valid().value_or(platform::kTrue) == 0) out_ << "  (invalid)";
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
    const auto* method = refhost::impl<refhost::Method>(item->AsMethod());
    std::string label = method ? shownText(method->label()) : "";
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

namespace {

// The menu tree with the device's values, read with one upload.
int runMenuOnline(const ModuleOptions& module, const ValueOptions& valueOptions,
                  const DeviceArgs& args, const std::string& menu, std::ostream& out,
                  std::ostream& err) {
  return withDevice([&] {
    ChosenValues values = chooseValues(valueOptions);
    DeviceSession device(module, values, err);
    LiveDevice live(device, args, values, err);
    noteUnknown(live.device().upload(progressBar(err)), err);
    MenuTree tree(device.session(), out);
    tree.menu(menu, 0);
    return tree.failed() ? kExitFailure : kExitOk;
  });
}

class MenuCommand : public Command {
 public:
  CLI::App* define(CLI::App& app, GlobalOptions& global) override {
    global_ = &global;
    CLI::App* command =
        app.add_subcommand("menu", "Show a menu tree as a host would, with current values");
    command->add_option("NAME", menu_, "Menu to start from")->capture_default_str();
    addValueOptions(*command, values_);
    addModuleOption(*command, global.module);
    addDeviceOptions(*command, device_, false);
    return command;
  }
  int run(std::ostream& out, std::ostream& err) override {
    if (device_.given())
      return runMenuOnline(global_->moduleOptions(), values_.options(), device_, menu_, out, err);
    return runMenu(global_->moduleOptions(), values_.options(), menu_, out, err);
  }

 private:
  GlobalOptions* global_ = nullptr;
  ValueArgs values_;
  DeviceArgs device_;
  std::string menu_ = "root_menu";
};

}  // namespace

std::unique_ptr<Command> makeMenuCommand() {
  return std::make_unique<MenuCommand>();
}

}  // namespace ddhost
