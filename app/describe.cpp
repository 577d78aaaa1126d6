#include "app/describe.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "refhost/objects.h"

namespace ddhost {

using host::Ref;
using platform::Variant;
using platform::VariantBool;
using platform::VarType;
using refhost::impl;

namespace {

// The shortest decimal text that reads back as the same float, so that r4 values print as the
// number that was meant (0.1, not 0.100000001490116).
double shortestDouble(float value) {
  char buffer[32];
  for (int digits = 6; digits < 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) return std::strtod(buffer, nullptr);
  }
  return static_cast<double>(value);
}

// An attribute as stored: null when never set.
template <class T>
Json optional(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}
Json optionalFlag(const std::optional<VariantBool>& value) {
  return value ? Json(*value != 0) : Json(nullptr);
}
Json optionalRef(const std::optional<Ref<host::IItemRef>>& ref) {
  return ref ? describeRef(*ref) : Json(nullptr);
}
Json optionalValue(const std::optional<Variant>& value) {
  return value ? plainValue(*value) : Json(nullptr);
}

// The indices set True, or null when no flag of the set was ever set.
Json trueIndices(const std::map<std::int32_t, VariantBool>& flags) {
  if (flags.empty()) return nullptr;
  Json indices = Json::array();
  for (const auto& [index, on] : flags)
    if (on != 0) indices.push_back(index);
  return indices;
}

template <class Set, class I>
Json flagSet(const Ref<I>& set) {
  const Set* own = impl<Set>(set);
  return own ? trueIndices(own->flags()) : Json(nullptr);
}

Json flagAt(const std::map<std::int32_t, VariantBool>& flags, std::int32_t index) {
  auto it = flags.find(index);
  return it == flags.end() ? Json(nullptr) : Json(it->second != 0);
}

Json bounds(const std::map<std::int32_t, Variant>& values) {
  if (values.empty()) return nullptr;
  Json result = Json::object();
  for (const auto& [range, bound] : values) result[std::to_string(range)] = plainValue(bound);
  return result;
}

Json refList(const std::optional<Ref<host::IItemRefList>>& list) {
  const auto* own = list ? impl<refhost::ItemRefList>(*list) : nullptr;
  if (!own) return nullptr;
  Json refs = Json::array();
  for (const Ref<host::IItemRef>& ref : own->entries()) refs.push_back(describeRef(ref));
  return refs;
}

Json enumEntries(const refhost::VarType& type) {
  if (type.enumValues().empty() && !type.maxEnumValue()) return nullptr;
  Json entries = Json::array();
  for (const auto& [value, entry] : type.enumValues()) {
    const auto* own = impl<refhost::EnumValue>(entry);
    if (!own) continue;
    entries.push_back({{"value", optional(own->value())},
                       {"description", optional(own->description())},
                       {"help", optional(own->help())}});
  }
  return entries;
}

Json outputClasses(const std::optional<Ref<host::IOutputClassList>>& list) {
  const auto* own = list ? impl<refhost::OutputClassList>(*list) : nullptr;
  if (!own) return nullptr;
  Json classes = Json::array();
  for (const Ref<host::IOutputClass>& output : own->entries()) {
    const auto* state = impl<refhost::OutputClass>(output);
    if (!state) continue;
    classes.push_back(
        {{"kind", optional(state->outputKind())},
         {"flags", {{"0", flagAt(state->flags(), 0)}, {"1", flagAt(state->flags(), 1)}}}});
  }
  return classes;
}

Json bitEnumEntries(const refhost::VarType& type) {
  if (type.bitEnumValues().empty() && !type.maxBitValue()) return nullptr;
  Json entries = Json::array();
  for (const auto& [bit, entry] : type.bitEnumValues()) {
    const auto* own = impl<refhost::BitEnumValue>(entry);
    if (!own) continue;
    Json statusClasses = nullptr;
    Json outputs = nullptr;
    if (own->statusClasses()) {
      if (const auto* spec = impl<refhost::StatusClassSpec>(*own->statusClasses())) {
        statusClasses = trueIndices(spec->statusClasses());
        if (statusClasses.is_null()) statusClasses = Json::array();
        outputs = outputClasses(spec->outputClasses());
      }
    }
    Json entryFlags = nullptr;
    if (own->entryFlags() && *own->entryFlags()) {
      entryFlags = flagSet<refhost::FlagSet>(*own->entryFlags());
      if (entryFlags.is_null()) entryFlags = Json::array();
    }
    entries.push_back({{"bit", optional(own->value())},
                       {"description", optional(own->description())},
                       {"help", optional(own->help())},
                       {"status_classes", statusClasses},
                       {"output_classes", outputs},
                       {"action_method", optionalRef(own->actionMethod())},
                       {"entry_flags", entryFlags}});
  }
  return entries;
}

Json indexedArray(const std::optional<Ref<host::IArray>>& array) {
  const auto* own = array ? impl<refhost::Array>(*array) : nullptr;
  return own ? describeRef(own->itemRef()) : Json(nullptr);
}

Json validIndices(const std::optional<Ref<host::IIndexValueList>>& list) {
  const auto* own = list ? impl<refhost::IndexValueList>(*list) : nullptr;
  return own ? Json(own->entries()) : Json(nullptr);
}

Json dataItems(const std::optional<Ref<host::IDataItemList>>& list) {
  const auto* own = list ? impl<refhost::DataItemList>(*list) : nullptr;
  if (!own) return nullptr;
  Json items = Json::array();
  for (const Ref<host::IDataItem>& item : own->entries()) {
    const auto* state = impl<refhost::DataItem>(item);
    if (!state) continue;
    if (state->kind() == 0) {
      items.push_back({{"kind", 0}, {"constant", optionalValue(state->constant())}});
      continue;
    }
    items.push_back({{"kind", optional(state->kind())},
                     {"ref", optionalRef(state->ref())},
                     {"mask", optional(state->mask())},
                     {"info", optionalFlag(state->infoFlag())},
                     {"index", optionalFlag(state->indexFlag())}});
  }
  return items;
}

}  // namespace

std::string defaultLanguage(const std::string& text) {
  for (std::size_t i = 0; i + 3 < text.size(); ++i) {
    if (text[i] == '|' && std::isalpha(static_cast<unsigned char>(text[i + 1])) &&
        std::isalpha(static_cast<unsigned char>(text[i + 2])) && text[i + 3] == '|')
      return text.substr(0, i);
  }
  return text;
}

Json describeRef(const Ref<host::IItemRef>& ref) {
  if (!ref) return nullptr;
  auto [name, kind] = refhost::refState(ref);
  return {{"name", name}, {"kind", kind}};
}

Json plainValue(const Variant& value) {
  switch (value.type()) {
    case VarType::Bool:
      return value.asBool() ? -1 : 0;
    case VarType::UI1:
      return value.asUI1();
    case VarType::I2:
      return value.asI2();
    case VarType::I4:
      return value.asI4();
    case VarType::R4:
      return shortestDouble(value.asR4());
    case VarType::R8:
      return value.asR8();
    case VarType::String:
      return value.asString();
    default:
      return nullptr;
  }
}

Json describeVarType(const Ref<host::IVarType>& type) {
  const auto* own = impl<refhost::VarType>(type);
  if (!own) return nullptr;
  return {{"kind", optional(own->kind())},
          {"size", optional(own->size())},
          {"numeric_mode", optional(own->numericMode())},
          {"scaling_factor", optionalValue(own->scalingFactor())},
          {"display_format", optional(own->displayFormat())},
          {"edit_format", optional(own->editFormat())},
          {"min", bounds(own->minValues())},
          {"max", bounds(own->maxValues())},
          {"max_enum_value", optional(own->maxEnumValue())},
          {"enums", enumEntries(*own)},
          {"max_bit_value", optional(own->maxBitValue())},
          {"bit_enums", bitEnumEntries(*own)},
          {"indexed_array", indexedArray(own->indexedArray())},
          {"valid_indices", validIndices(own->validIndices())}};
}

Json describeVariable(const std::string& name, const Ref<host::IVariable>& variable) {
  const auto* own = impl<refhost::Variable>(variable);
  if (!own) return {{"name", name}};
  Json postEdit = nullptr;
  if (own->postEditActions()) {
    if (const auto* table = impl<refhost::ItemRefTable>(*own->postEditActions())) {
      postEdit = Json::array();
      for (const auto& entry : table->entries()) postEdit.push_back(describeRef(entry.ref));
    }
  }
  return {
      {"name", name},
      {"label", optional(own->label())},
      {"help", optional(own->help())},
      {"constant_unit", optional(own->constantUnit())},
      {"classes", flagSet<refhost::FlagSet>(own->classFlags())},
      {"handling", {{"write", flagAt(own->handling(), 0)}, {"read", flagAt(own->handling(), 1)}}},
      {"valid", optionalFlag(own->valid())},
      {"type", describeVarType(own->type())},
      {"post_edit_actions", postEdit}};
}

Json describeCommand(const std::string& name, const Ref<host::ICommand>& command) {
  const auto* own = impl<refhost::Command>(command);
  if (!own) return {{"name", name}};
  Json transactions = Json::array();
  if (const auto* list = impl<refhost::TransactionList>(own->transactions())) {
    for (const Ref<host::ITransaction>& transaction : list->entries()) {
      const auto* state = impl<refhost::Transaction>(transaction);
      if (!state) continue;
      transactions.push_back({{"number", optional(state->number())},
                              {"request", dataItems(state->request())},
                              {"reply", dataItems(state->reply())}});
    }
  }
  Json codes = Json::array();
  if (own->responseCodes()) {
    if (const auto* list = impl<refhost::ResponseCodeList>(*own->responseCodes())) {
      for (const Ref<host::IResponseCode>& code : list->entries()) {
        const auto* state = impl<refhost::ResponseCode>(code);
        if (!state) continue;
        codes.push_back({{"code", optional(state->code())},
                         {"type", optional(state->type())},
                         {"description", optional(state->description())},
                         {"help", optional(state->help())}});
      }
    }
  }
  return {{"name", name},
          {"number", optional(own->number())},
          {"operation", optional(own->operation())},
          {"transactions", transactions},
          {"response_codes", codes}};
}

Json describeMenu(const std::string& name, const Ref<host::IMenu>& menu) {
  const auto* own = impl<refhost::Menu>(menu);
  if (!own) return {{"name", name}};
  Json items = Json::array();
  if (own->items()) {
    if (const auto* list = impl<refhost::MenuItemList>(*own->items())) {
      for (const Ref<host::IMenuItem>& item : list->entries()) {
        const auto* state = impl<refhost::MenuItem>(item);
        if (!state) continue;
        Json qualifiers = trueIndices(state->qualifiers());
        items.push_back({{"ref", optionalRef(state->ref())},
                         {"qualifiers", qualifiers.is_null() ? Json::array() : qualifiers}});
      }
    }
  }
  return {{"name", name}, {"label", optional(own->label())}, {"items", items}};
}

Json describeMethod(const std::string& name, const Ref<host::IMethod>& method) {
  const auto* own = impl<refhost::Method>(method);
  if (!own) return {{"name", name}};
  return {{"name", name},
          {"label", optional(own->label())},
          {"help", optional(own->help())},
          {"class_flags", flagSet<refhost::MethodClassSet>(own->classFlags())}};
}

Json describeRefreshRelation(const std::string& name, const Ref<host::IRefreshRelation>& relation) {
  const auto* own = impl<refhost::RefreshRelation>(relation);
  if (!own) return {{"name", name}, {"kind", host::code(host::ItemKind::RefreshRelation)}};
  return {{"name", name},
          {"kind", host::code(host::ItemKind::RefreshRelation)},
          {"watch", refList(own->watchItems())},
          {"update", refList(own->updateItems())}};
}

Json describeUnitRelation(const std::string& name, const Ref<host::IUnitRelation>& relation) {
  const auto* own = impl<refhost::UnitRelation>(relation);
  if (!own) return {{"name", name}, {"kind", host::code(host::ItemKind::UnitRelation)}};
  return {{"name", name},
          {"kind", host::code(host::ItemKind::UnitRelation)},
          {"unit", optionalRef(own->unitVariable())},
          {"dependents", refList(own->dependents())}};
}

Json describeArray(const std::string& name, const Ref<host::IArray>& array) {
  const auto* own = impl<refhost::Array>(array);
  if (!own) return {{"name", name}};
  Json elements = nullptr;
  if (own->elements()) {
    if (const auto* list = impl<refhost::ArrayElementList>(*own->elements())) {
      elements = Json::array();
      for (const Ref<host::IArrayElement>& element : list->entries()) {
        const auto* state = impl<refhost::ArrayElement>(element);
        if (!state) continue;
        elements.push_back({{"index", optional(state->index())},
                            {"ref", optionalRef(state->ref())},
                            {"description", optional(state->description())},
                            {"help", optional(state->help())}});
      }
    }
  }
  return {{"name", name}, {"help", optional(own->help())}, {"elements", elements}};
}

Json describeCollection(const std::string& name, const Ref<host::ICollection>& collection) {
  const auto* own = impl<refhost::Collection>(collection);
  if (!own) return {{"name", name}};
  Json members = nullptr;
  if (own->members()) {
    if (const auto* list = impl<refhost::CollectionMemberList>(*own->members())) {
      members = Json::array();
      for (const Ref<host::ICollectionMember>& member : list->entries()) {
        const auto* state = impl<refhost::CollectionMember>(member);
        if (!state) continue;
        members.push_back({{"name", optional(state->name())},
                           {"ref", optionalRef(state->ref())},
                           {"description", optional(state->description())},
                           {"help", optional(state->help())}});
      }
    }
  }
  return {{"name", name}, {"label", optional(own->label())}, {"members", members}};
}

}  // namespace ddhost
