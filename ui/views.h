#pragma once

#include <string>
#include <vector>

#include "app/describe.h"
#include "connection/connected_device.h"
#include "refhost/session.h"

// What the page shows of the host's items, as JSON: computed afresh from the current values on
// every request, so the page never holds a value the host does not.
namespace ddhost::ui {

// The languages of the device's texts, as a method run takes them; the default ("en") first.
const std::vector<std::string>& languages();

struct ViewContext {
  refhost::Session& session;
  connection::ConnectedDevice* device;  // nullptr offline
  std::string language;
};

// A menu and its items: {"name", "label", "items": [...]}, each item {"kind": "menu" |
// "variable" | "method" | "other", "name", "label", ...}. A variable also carries its value as
// shown, its unit, validity, whether the page may edit it here (and why not: the description's
// handling or validity, the menu's read-only qualifier, no write command) and, when it may, the
// control that fits its type ("edit"). Nothing for a name that is no menu.
std::optional<Json> menuView(const ViewContext& context, const std::string& menu);

// Every method of the device, as menu items show them: {"items": those a person starts (the
// menus' and the loop test, which no menu offers), "helpers": those other methods and edits
// start (abort methods, value transfers; a "purpose" where they have no label)}.
Json methodsView(const ViewContext& context);

// One variable as a menu item shows it (not qualified by a menu).
Json variableView(const ViewContext& context, const std::string& variable);

// The status variables with a set bit: [{"name", "label", "words": [...]}], each set bit's
// description in words (a status that is no bit enumeration: its value as shown).
Json statusView(const ViewContext& context, const std::vector<std::string>& statuses);

// The text in the context's language (the default text when it has none in that language).
std::string translated(const ViewContext& context, const std::optional<std::string>& text);

}  // namespace ddhost::ui
