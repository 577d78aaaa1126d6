#include "app/method_groups.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "app/compute.h"
#include "app/value_text.h"
#include "connection/value_input.h"
#include "refhost/objects.h"
#include "refhost/recorder.h"

namespace ddhost {
namespace {

using host::ItemKind;
using host::Ref;

// The methods a host offers in its own menus whatever the description's menus hold: the loop
// test of a 4-20 mA device.
constexpr std::array<const char*, 1> kHostOffered = {"loop_test"};
// The class the description gives the methods that send an edited value to the device.
constexpr std::int32_t kValueTransferClass = 1;

// The methods every menu offers.
std::set<std::string> offeredByMenus(refhost::Session& session) {
  std::set<std::string> out;
  for (const Ref<host::IItem>& item : session.items(ItemKind::Menu)) {
    computeItem(session, item);
    const auto* menu = refhost::impl<refhost::Menu>(item.query<host::IMenu>());
    const auto* items =
        menu && menu->items() ? refhost::impl<refhost::MenuItemList>(*menu->items()) : nullptr;
    if (!items) continue;
    for (const Ref<host::IMenuItem>& entry : items->entries()) {
      const auto* own = refhost::impl<refhost::MenuItem>(entry);
      const Ref<host::IItemRef> ref = own ? own->ref().value_or(nullptr) : nullptr;
      if (!ref) continue;
      const auto [name, kind] = refhost::refState(ref);
      if (kind == host::code(ItemKind::Method)) out.insert(name);
    }
  }
  return out;
}

// The variable each method is the post-edit action of, under the current values.
std::map<std::string, std::string> editedBy(refhost::Session& session) {
  std::map<std::string, std::string> out;
  for (const Ref<host::IItem>& item : session.items(ItemKind::Variable)) {
    computeItem(session, item);
    const auto* variable = refhost::impl<refhost::Variable>(item->AsVariable());
    if (!variable || !variable->postEditActions() || !*variable->postEditActions()) continue;
    const Ref<host::IItemRefTable>& actions = *variable->postEditActions();
    for (std::int32_t i = 0; i < actions->Count(); ++i)
      out.emplace(actions->Item(i)->Name(), item->ItemRef()->Name());
  }
  return out;
}

}  // namespace

MethodGroups methodGroups(refhost::Session& session) {
  refhost::CallRecorder::Pause pause;
  const std::set<std::string> offered = offeredByMenus(session);
  const std::map<std::string, std::string> edited = editedBy(session);
  MethodGroups groups;
  for (const Ref<host::IItem>& item : session.items(ItemKind::Method)) {
    const std::string name = item->ItemRef()->Name();
    computeItem(session, item);
    const auto* method = refhost::impl<refhost::Method>(item->AsMethod());
    // A label with no default text has its English part (the host-reserved method's).
    ListedMethod listed{name, method && method->label() ? inLanguage(*method->label(), "en") : "",
                        ""};
    if (listed.label.empty()) {
      if (const auto owner = edited.find(name); owner != edited.end())
        listed.purpose =
            "sends " + connection::variableTitle(session, owner->second) + " after an edit";
      else if (method && method->classFlags()->Flag(kValueTransferClass) != 0)
        listed.purpose = "a value transfer (not the one of any variable now)";
    }
    const bool started =
        offered.contains(name) ||
        std::find(kHostOffered.begin(), kHostOffered.end(), name) != kHostOffered.end();
    (started ? groups.started : groups.helpers).push_back(std::move(listed));
  }
  return groups;
}

}  // namespace ddhost
