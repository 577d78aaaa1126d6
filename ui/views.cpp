#include "ui/views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/compute.h"
#include "app/method_groups.h"
#include "app/method_run.h"
#include "app/value_text.h"
#include "connection/errors.h"
#include "connection/texts.h"
#include "connection/value_input.h"
#include "host/type_kind.h"
#include "refhost/objects.h"

namespace ddhost::ui {

using host::ItemKind;
using host::Ref;
using platform::Variant;

namespace {

using host::TypeKind;

// Menu item qualifiers: the value shown with the item (the page shows every variable's value),
// and not to be changed from this menu.
constexpr std::int32_t kQualifierDisplayValue = 0;
constexpr std::int32_t kQualifierReadOnly = 1;

std::string number(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  return buffer;
}

// The value as a person would type it to keep it: what the edit control starts from.
std::string typedText(const Variant& value, TypeKind kind) {
  if (value.isEmpty() || value.isNull()) return "";
  if (value.type() == platform::VarType::String) {
    const std::string text = value.asString();
    int day = 0, month = 0, year = 0;
    if (kind == TypeKind::Date && std::sscanf(text.c_str(), "%d/%d/%d", &day, &month, &year) == 3) {
      char iso[32];
      std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
      return iso;
    }
    return text;
  }
  if (!value.isNumeric()) return "";
  // Single precision shows its own digits, not the double's.
  return number(value.toDouble(), value.type() == platform::VarType::R4 ? 7 : 15);
}

std::optional<double> bound(const std::map<std::int32_t, Variant>& bounds) {
  const auto it = bounds.find(0);
  if (it == bounds.end() || !it->second.isNumeric()) return std::nullopt;
  return it->second.toDouble();
}

template <class Own, class Entries>
Json options(const ViewContext& context, const Entries& entries) {
  Json out = Json::array();
  for (const auto& entry : entries) {
    const auto* own = refhost::impl<Own>(entry.entry);
    out.push_back({{"value", entry.value}, {"text", translated(context, own->description())}});
  }
  return out;
}

// The control that fits the variable's type as computed now; null for a type a person cannot
// enter.
Json editControl(const ViewContext& context, const refhost::Variable& variable) {
  const auto* type = refhost::impl<refhost::VarType>(variable.type());
  if (!type) return nullptr;
  const auto kind = static_cast<TypeKind>(type->kind().value_or(-1));
  // The unlock code is never sent to the page, not even as the field's starting text.
  const bool hidden = variable.itemRef() &&
                      isHiddenValue(refhost::refState(variable.itemRef()).first, variable.value());
  Json edit = {{"current", hidden ? std::string() : typedText(variable.value(), kind)}};
  switch (kind) {
    case TypeKind::Float:
    case TypeKind::UnsignedInteger: {
      edit["control"] = "number";
      edit["integer"] = kind == TypeKind::UnsignedInteger;
      const std::optional<double> low = bound(type->minValues());
      const std::optional<double> high = bound(type->maxValues());
      edit["min"] = low ? Json(*low) : Json(nullptr);
      edit["max"] = high ? Json(*high) : Json(nullptr);
      return edit;
    }
    case TypeKind::Enumerated:
      edit["control"] = "list";
      edit["options"] = options<refhost::EnumValue>(context, type->enumValues());
      return edit;
    case TypeKind::BitEnumerated:
      edit["control"] = "bits";
      edit["options"] = options<refhost::BitEnumValue>(context, type->bitEnumValues());
      return edit;
    case TypeKind::Index: {
      edit["control"] = "list";
      edit["options"] = Json::array();
      const auto& valid = type->validIndices();
      if (valid && *valid)
        if (const auto* list = refhost::impl<refhost::IndexValueList>(*valid))
          for (std::int16_t index : list->entries())
            edit["options"].push_back({{"value", index}, {"text", std::to_string(index)}});
      return edit;
    }
    case TypeKind::Ascii:
    case TypeKind::PackedAscii:
      edit["control"] = "text";
      edit["size"] = type->size().value_or(0);
      edit["packed"] = kind == TypeKind::PackedAscii;
      return edit;
    case TypeKind::Date:
      edit["control"] = "date";
      return edit;
    default:
      return nullptr;
  }
}

// Why the page may not change the variable now; "" when it may.
std::string notEditable(const ViewContext& context, const std::string& name) {
  try {
    connection::checkEditable(context.session, name);
  } catch (const connection::InputError& e) {
    return e.what();
  }
  if (!context.device) return "";
  const auto& readable = context.device->planner().readable();
  const bool deviceHolds = std::find(readable.begin(), readable.end(), name) != readable.end();
  if (deviceHolds && !context.device->writeRoute(name))
    return connection::variableTitle(context.session, name) +
           " is read from the device, and no command writes it";
  return "";
}

Json methodView(const ViewContext& context, const std::string& name) {
  Json out = {{"kind", "method"}, {"name", name}, {"label", name}};
  Ref<host::IItem> item = context.session.findItem(name, ItemKind::Method);
  if (!item) {
    out["valid"] = false;
    return out;
  }
  const ComputeOutcome outcome = computeItem(context.session, item);
  const auto* method = refhost::impl<refhost::Method>(item->AsMethod());
  const std::string label = method ? translated(context, method->label()) : "";
  if (!label.empty()) out["label"] = label;
  out["help"] = method ? translated(context, method->help()) : "";
  out["valid"] = !outcome.failure && outcome.methodValid.value_or(true);
  return out;
}

}  // namespace

namespace {

// The default texts are the first language's; other languages by their tag.
std::string_view shownLanguage(const ViewContext& context) {
  return context.language == languages().front() ? std::string_view() : context.language;
}

}  // namespace

const std::vector<std::string>& languages() {
  return kRunLanguages;
}

std::string translated(const ViewContext& context, const std::optional<std::string>& text) {
  return shownText(text, shownLanguage(context));
}

Json variableView(const ViewContext& context, const std::string& name) {
  Json out = {{"kind", "variable"}, {"name", name}, {"label", name}};
  Ref<host::IItem> item = context.session.findItem(name, ItemKind::Variable);
  if (!item) {
    out["valid"] = false;
    out["value"] = "";
    out["editable"] = false;
    out["why"] = "no variable of this name";
    return out;
  }
  const ComputeOutcome outcome = computeItem(context.session, item);
  const auto* variable = refhost::impl<refhost::Variable>(item->AsVariable());
  const std::string label = translated(context, variable->label());
  if (!label.empty()) out["label"] = label;
  out["help"] = translated(context, variable->help());
  out["value"] = shownValue(*variable, variable->value(), shownLanguage(context));
  out["unit"] = unitText(context.session, name, shownLanguage(context));
  out["valid"] = !outcome.failure && variable->valid().value_or(platform::kTrue) != 0;
  const std::string why = notEditable(context, name);
  out["editable"] = why.empty();
  out["why"] = why;
  if (why.empty()) {
    const Json edit = editControl(context, *variable);
    if (edit.is_null()) {
      out["editable"] = false;
      out["why"] = "its type takes no entered value";
    } else {
      out["edit"] = edit;
    }
  }
  return out;
}

Json methodsView(const ViewContext& context) {
  const MethodGroups groups = methodGroups(context.session);
  const auto views = [&](const std::vector<ListedMethod>& methods) {
    Json out = Json::array();
    for (const ListedMethod& method : methods) {
      Json view = methodView(context, method.name);
      if (!method.purpose.empty()) view["purpose"] = method.purpose;
      out.push_back(std::move(view));
    }
    return out;
  };
  return {{"items", views(groups.started)}, {"helpers", views(groups.helpers)}};
}

std::optional<Json> menuView(const ViewContext& context, const std::string& name) {
  Ref<host::IItem> item = context.session.findItem(name, ItemKind::Menu);
  if (!item) return std::nullopt;
  computeItem(context.session, item);
  const auto* menu = refhost::impl<refhost::Menu>(item.query<host::IMenu>());
  const std::string label = menu ? translated(context, menu->label()) : "";
  Json out = {{"name", name}, {"label", label.empty() ? name : label}, {"items", Json::array()}};
  const auto* items =
      menu && menu->items() ? refhost::impl<refhost::MenuItemList>(*menu->items()) : nullptr;
  if (!items) return out;
  for (const Ref<host::IMenuItem>& entry : items->entries()) {
    const auto* own = refhost::impl<refhost::MenuItem>(entry);
    Ref<host::IItemRef> ref = own ? own->ref().value_or(nullptr) : nullptr;
    if (!ref) continue;
    const auto [itemName, kind] = refhost::refState(ref);
    bool displayValue = false, readOnly = false;
    for (const auto& [index, on] : own->qualifiers()) {
      displayValue = displayValue || (index == kQualifierDisplayValue && on != 0);
      readOnly = readOnly || (index == kQualifierReadOnly && on != 0);
    }
    Json shown;
    switch (static_cast<ItemKind>(kind)) {
      case ItemKind::Menu: {
        Ref<host::IItem> sub = context.session.findItem(itemName, ItemKind::Menu);
        std::string subLabel;
        if (sub) {
          computeItem(context.session, sub);
          const auto* subMenu = refhost::impl<refhost::Menu>(sub.query<host::IMenu>());
          subLabel = subMenu ? translated(context, subMenu->label()) : "";
        }
        shown = {{"kind", "menu"},
                 {"name", itemName},
                 {"label", subLabel.empty() ? itemName : subLabel}};
        break;
      }
      case ItemKind::Variable:
        shown = variableView(context, itemName);
        if (readOnly && shown["editable"] == true) {
          shown["editable"] = false;
          shown["why"] = "read-only in this menu";
          shown.erase("edit");
        }
        break;
      case ItemKind::Method:
        shown = methodView(context, itemName);
        break;
      default:
        shown = {{"kind", "other"}, {"name", itemName}, {"label", itemName}};
    }
    shown["displayValue"] = displayValue;
    shown["readOnly"] = readOnly;
    out["items"].push_back(std::move(shown));
  }
  return out;
}

Json statusView(const ViewContext& context, const std::vector<std::string>& statuses) {
  Json out = Json::array();
  for (const std::string& name : statuses) {
    const auto* variable = refhost::impl<refhost::Variable>(
        context.session.object<host::IVariable>(name, ItemKind::Variable));
    if (!variable || !variable->value().isNumeric() || variable->value().toDouble() == 0) continue;
    const auto bits = static_cast<std::int32_t>(variable->value().toDouble());
    const auto* type = refhost::impl<refhost::VarType>(variable->type());
    Json words = Json::array();
    if (type && type->kind() == host::code(TypeKind::BitEnumerated)) {
      for (const auto& [bit, entry] : type->bitEnumValues())
        if ((bits & bit) != 0)
          words.push_back(
              translated(context, refhost::impl<refhost::BitEnumValue>(entry)->description()));
    } else {
      words.push_back(shownValue(*variable, variable->value(), shownLanguage(context)));
    }
    const std::string label = translated(context, variable->label());
    out.push_back({{"name", name}, {"label", label.empty() ? name : label}, {"words", words}});
  }
  return out;
}

}  // namespace ddhost::ui
