/*
 * Builds JSON descriptions of the reference-host objects a driver filled in: variables and their
 * types, commands, menus, methods, relations, arrays and collections. Each attribute is read
 * through wasSet, so an attribute whose setter never ran prints null while one set to empty or
 * zero prints its value. Indexed attributes such as flags, qualifiers and ranges are probed over
 * indices 0 to kFlagIndices - 1. Item references nest everywhere as name/kind pairs from
 * describeRef, and variant values become plain JSON through plainValue.
 */
#include "tools/describe.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "tools/host_state.h"

namespace ddhost {

using host::Ref;
using platform::Variant;
using platform::VarType;

namespace {

// Flag sets, qualifiers and class sets are numbered by small integers; no index the driver uses
// lies beyond this.
constexpr std::int32_t kFlagIndices = 32;

// The shortest decimal text that reads back as the same float, so that r4 values print as the
// number that was meant (0.1, not 0.100000001490116).
double shortestDouble(float value) {
  // 32 bytes hold any "%.8g" rendering of a float, sign and exponent included.
  char buffer[32];
  // Tries 6, 7 and then 8 significant digits and stops at the first that reads back equal. For
  // example, 0.1f prints as "0.1" at 6 digits, strtof("0.1") equals it, and the double 0.1 is
  // returned. If no width matches, the exact widened double is returned.
  for (int digits = 6; digits < 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    // The comparison is done as a float, so the text only has to round to the same float. The
    // double parsed from that same text is what lets the JSON show the short form.
    if (std::strtof(buffer, nullptr) == value) return std::strtod(buffer, nullptr);
  }
  return static_cast<double>(value);
}

// Yields the getter's string, or null when the named setter was never called on the object.
template <class T>
Json text(const Ref<T>& object, std::string_view setter, std::string (T::*getter)()) {
  return wasSet(object, setter) ? Json(((*object).*getter)()) : Json(nullptr);
}

template <class T, class R>
Json number(const Ref<T>& object, std::string_view setter, R (T::*getter)()) {
  return wasSet(object, setter) ? Json(((*object).*getter)()) : Json(nullptr);
}

// Any nonzero VariantBool counts as true, so both -1 and 1 give JSON true.
Json boolean(bool set, platform::VariantBool value) {
  return set ? Json(value != 0) : Json(nullptr);
}

// Indices set True in a flag set, or null when the driver never set a flag of it.
template <class T>
Json setIndices(const Ref<T>& flags, std::string_view setter,
                platform::VariantBool (T::*getter)(std::int32_t)) {
  // Null (not an empty array) keeps "never set" apart from "set, with no flag True". A missing
  // flag-set object is treated the same way.
  if (!flags || !wasSet(flags, setter)) return nullptr;
  Json indices = Json::array();
  // Each index 0..31 is queried; a set whose flags 2 and 5 are True gives [2, 5].
  for (std::int32_t i = 0; i < kFlagIndices; ++i)
    if (((*flags).*getter)(i) != 0) indices.push_back(i);
  return indices;
}

// A missing list gives null; otherwise every entry is described, in list order.
Json refList(const Ref<host::IItemRefList>& list) {
  if (!list) return nullptr;
  Json refs = Json::array();
  for (std::int32_t i = 0; i < list->Count(); ++i) refs.push_back(describeRef(list->Item(i)));
  return refs;
}

Json range(const Ref<host::IVarType>& type, std::string_view setter,
           Variant (host::IVarType::*getter)(std::int32_t)) {
  // The whole range is null unless the setter ran at least once; individual indices are then kept
  // only where that index was set.
  if (!wasSet(type, setter)) return nullptr;
  Json bounds = Json::object();
  // Keys are the index as text, so a minimum set only at index 0 to 4 gives {"0": 4}.
  for (std::int32_t i = 0; i < kFlagIndices; ++i)
    if (wasSet(type, setter, i)) bounds[std::to_string(i)] = plainValue(((*type).*getter)(i));
  return bounds;
}

Json describeEnums(const Ref<host::IVarType>& type) {
  // Null only when AddEnumValue never ran and the list is empty; a type with entries prints them
  // even if the setter check says otherwise.
  if (!wasSet(type, "AddEnumValue") && type->EnumCount() == 0) return nullptr;
  Json entries = Json::array();
  for (std::int32_t i = 0; i < type->EnumCount(); ++i) {
    Ref<host::IEnumValue> entry = type->EnumAt(i);
    entries.push_back(
        {{"value", number(entry, "SetValue", &host::IEnumValue::Value)},
         {"description", text(entry, "SetDescription", &host::IEnumValue::Description)},
         {"help", text(entry, "SetHelp", &host::IEnumValue::Help)}});
  }
  return entries;
}

Json describeOutputClasses(const Ref<host::IOutputClassList>& list) {
  if (!list) return nullptr;
  Json classes = Json::array();
  for (std::int32_t i = 0; i < list->Count(); ++i) {
    Ref<host::IOutputClass> output = list->Item(i);
    Json flags = Json::object();
    // Only flags 0 and 1 of an output class are probed, each null when not set.
    for (std::int32_t f = 0; f < 2; ++f)
      flags[std::to_string(f)] = boolean(wasSet(output, "SetFlag", f), output->Flag(f));
    classes.push_back({{"kind", number(output, "SetOutputKind", &host::IOutputClass::OutputKind)},
                       {"flags", flags}});
  }
  return classes;
}

Json describeBitEnums(const Ref<host::IVarType>& type) {
  // Same null rule as describeEnums, for bit-enumeration entries.
  if (!wasSet(type, "AddBitEnumValue") && type->BitEnumCount() == 0) return nullptr;
  Json entries = Json::array();
  for (std::int32_t i = 0; i < type->BitEnumCount(); ++i) {
    Ref<host::IBitEnumValue> entry = type->BitEnumAt(i);
    Ref<host::IStatusClassSpec> spec = entry->StatusClasses();
    Json statusClasses = nullptr;
    Json outputClasses = nullptr;
    // Without a status-class spec both class fields stay null. With one, every index 0..31 whose
    // status class is nonzero is listed.
    if (spec) {
      statusClasses = Json::array();
      for (std::int32_t c = 0; c < kFlagIndices; ++c)
        if (spec->StatusClass(c) != 0) statusClasses.push_back(c);
      outputClasses = describeOutputClasses(spec->OutputClasses());
    }
    Ref<host::IFlagSet> entryFlags = entry->EntryFlags();
    Json flags = nullptr;
    // Entry flags follow the same rule: null without a flag set, otherwise the True indices.
    if (entryFlags) {
      flags = Json::array();
      for (std::int32_t f = 0; f < kFlagIndices; ++f)
        if (entryFlags->Flag(f) != 0) flags.push_back(f);
    }
    entries.push_back(
        {{"bit", number(entry, "SetValue", &host::IBitEnumValue::Value)},
         {"description", text(entry, "SetDescription", &host::IBitEnumValue::Description)},
         {"help", text(entry, "SetHelp", &host::IBitEnumValue::Help)},
         {"status_classes", statusClasses},
         {"output_classes", outputClasses},
         {"action_method", describeRef(entry->ActionMethod())},
         {"entry_flags", flags}});
  }
  return entries;
}

Json validIndices(const Ref<host::IIndexValueList>& list) {
  if (!list) return nullptr;
  Json indices = Json::array();
  for (std::int32_t i = 0; i < list->Count(); ++i) indices.push_back(list->Item(i));
  return indices;
}

Json arrayRef(const Ref<host::IArray>& array) {
  return array ? describeRef(array->ItemRef()) : Json(nullptr);
}

// Unlike most lists here, a missing data-item list gives an empty array, not null.
Json describeDataItems(const Ref<host::IDataItemList>& list) {
  Json items = Json::array();
  if (!list) return items;
  for (std::int32_t i = 0; i < list->Count(); ++i) {
    Ref<host::IDataItem> item = list->Item(i);
    // An item whose kind was set to 0 is printed as just its constant value. The reference, mask
    // and flags are skipped for it.
    if (wasSet(item, "SetKind") && item->Kind() == 0) {
      items.push_back({{"kind", 0}, {"constant", plainValue(item->Constant())}});
      continue;
    }
    items.push_back({{"kind", number(item, "SetKind", &host::IDataItem::Kind)},
                     {"ref", describeRef(item->GetRef())},
                     {"mask", number(item, "SetMask", &host::IDataItem::Mask)},
                     {"info", boolean(wasSet(item, "SetInfoFlag"), item->InfoFlag())},
                     {"index", boolean(wasSet(item, "SetIndexFlag"), item->IndexFlag())}});
  }
  return items;
}

}  // namespace

std::string defaultLanguage(const std::string& text) {
  // Looks for the first "|" + two letters + "|" marker and returns the text before it, so
  // "Flow|fr|Debit" gives "Flow". The bound i + 3 < size keeps all four characters inside the
  // string. Text without a marker comes back whole, and a marker at position 0 gives an empty
  // string.
  for (std::size_t i = 0; i + 3 < text.size(); ++i) {
    if (text[i] == '|' && std::isalpha(static_cast<unsigned char>(text[i + 1])) &&
        std::isalpha(static_cast<unsigned char>(text[i + 2])) && text[i + 3] == '|')
      return text.substr(0, i);
  }
  return text;
}

// A missing reference prints null rather than an empty object.
Json describeRef(const Ref<host::IItemRef>& ref) {
  if (!ref) return nullptr;
  return {{"name", ref->Name()}, {"kind", ref->Kind()}};
}

Json plainValue(const Variant& value) {
  switch (value.type()) {
    case VarType::Bool:
      // A boolean prints as the integer -1 or 0, not as JSON true/false.
      return value.asBool() ? -1 : 0;
    case VarType::UI1:
      return value.asUI1();
    case VarType::I2:
      return value.asI2();
    case VarType::I4:
      return value.asI4();
    case VarType::R4:
      // Single-precision values go through shortestDouble so they print without float noise.
      return shortestDouble(value.asR4());
    case VarType::R8:
      return value.asR8();
    case VarType::String:
      return value.asString();
    // Any other variant type, the empty variant included, prints null.
    default:
      return nullptr;
  }
}

Json describeVarType(const Ref<host::IVarType>& type) {
  if (!type) return nullptr;
  using T = host::IVarType;
  return {{"kind", number(type, "SetKind", &T::Kind)},
          {"size", number(type, "SetSize", &T::Size)},
          {"numeric_mode", number(type, "SetNumericMode", &T::NumericMode)},
          {"scaling_factor",
           wasSet(type, "SetScalingFactor") ? plainValue(type->ScalingFactor()) : Json(nullptr)},
          {"display_format", text(type, "SetDisplayFormat", &T::DisplayFormat)},
          {"edit_format", text(type, "SetEditFormat", &T::EditFormat)},
          {"min", range(type, "SetMinValue", &T::MinValue)},
          {"max", range(type, "SetMaxValue", &T::MaxValue)},
          {"max_enum_value", number(type, "SetMaxEnumValue", &T::MaxEnumValue)},
          {"enums", describeEnums(type)},
          {"max_bit_value", number(type, "SetMaxBitValue", &T::MaxBitValue)},
          {"bit_enums", describeBitEnums(type)},
          {"indexed_array", arrayRef(type->IndexedArray())},
          {"valid_indices", validIndices(type->ValidIndices())}};
}

Json describeVariable(const std::string& name, const Ref<host::IVariable>& variable) {
  using V = host::IVariable;
  Json postEdit = nullptr;
  // Null when the variable has no action table, and an empty array when the table exists but is
  // empty.
  if (Ref<host::IItemRefTable> actions = variable->PostEditActions()) {
    postEdit = Json::array();
    for (std::int32_t i = 0; i < actions->Count(); ++i)
      postEdit.push_back(describeRef(actions->Item(i)));
  }
  return {{"name", name},
          {"label", text(variable, "SetLabel", &V::Label)},
          {"help", text(variable, "SetHelp", &V::Help)},
          {"constant_unit", text(variable, "SetConstantUnit", &V::ConstantUnit)},
          {"classes", setIndices(variable->ClassFlags(), "SetFlag", &host::IFlagSet::Flag)},
          {"handling",
           {{"write", boolean(wasSet(variable, "SetHandlingFlag", 0), variable->HandlingFlag(0))},
            {"read", boolean(wasSet(variable, "SetHandlingFlag", 1), variable->HandlingFlag(1))}}},
          {"valid", boolean(wasSet(variable, "SetValid"), variable->Valid())},
          {"type", describeVarType(variable->Type())},
          {"post_edit_actions", postEdit}};
}

Json describeCommand(const std::string& name, const Ref<host::ICommand>& command) {
  // Transactions and response codes are empty arrays when their list is missing, unlike array
  // elements and collection members, which stay null.
  Json transactions = Json::array();
  if (Ref<host::ITransactionList> list = command->Transactions()) {
    for (std::int32_t i = 0; i < list->Count(); ++i) {
      Ref<host::ITransaction> transaction = list->Item(i);
      transactions.push_back(
          {{"number", number(transaction, "SetNumber", &host::ITransaction::Number)},
           {"request", describeDataItems(transaction->Request())},
           {"reply", describeDataItems(transaction->Reply())}});
    }
  }
  Json codes = Json::array();
  if (Ref<host::IResponseCodeList> list = command->ResponseCodes()) {
    using R = host::IResponseCode;
    for (std::int32_t i = 0; i < list->Count(); ++i) {
      Ref<R> code = list->Item(i);
      codes.push_back({{"code", number(code, "SetCode", &R::Code)},
                       {"type", number(code, "SetType", &R::Type)},
                       {"description", text(code, "SetDescription", &R::Description)},
                       {"help", text(code, "SetHelp", &R::Help)}});
    }
  }
  return {{"name", name},
          {"number", number(command, "SetNumber", &host::ICommand::Number)},
          {"operation", number(command, "SetOperation", &host::ICommand::Operation)},
          {"transactions", transactions},
          {"response_codes", codes}};
}

Json describeMenu(const std::string& name, const Ref<host::IMenu>& menu) {
  Json items = Json::array();
  if (Ref<host::IMenuItemList> list = menu->Items()) {
    for (std::int32_t i = 0; i < list->Count(); ++i) {
      Ref<host::IMenuItem> item = list->Item(i);
      Json qualifiers = Json::array();
      // Qualifiers are probed without wasSet, so unset qualifiers simply do not appear in the
      // list.
      for (std::int32_t q = 0; q < kFlagIndices; ++q)
        if (item->Qualifier(q) != 0) qualifiers.push_back(q);
      items.push_back({{"ref", describeRef(item->GetRef())}, {"qualifiers", qualifiers}});
    }
  }
  return {{"name", name}, {"label", text(menu, "SetLabel", &host::IMenu::Label)}, {"items", items}};
}

Json describeMethod(const std::string& name, const Ref<host::IMethod>& method) {
  return {
      {"name", name},
      {"label", text(method, "SetLabel", &host::IMethod::Label)},
      {"help", text(method, "SetHelp", &host::IMethod::Help)},
      {"class_flags", setIndices(method->ClassFlags(), "SetFlag", &host::IMethodClassSet::Flag)}};
}

Json describeRefreshRelation(const std::string& name, const Ref<host::IRefreshRelation>& relation) {
  // The kind here is written as a fixed number, not read from the relation object;
  // describeUnitRelation does the same.
  return {{"name", name},
          {"kind", 5},
          {"watch", refList(relation->WatchItems())},
          {"update", refList(relation->UpdateItems())}};
}

Json describeUnitRelation(const std::string& name, const Ref<host::IUnitRelation>& relation) {
  return {{"name", name},
          {"kind", 6},
          {"unit", describeRef(relation->UnitVariable())},
          {"dependents", refList(relation->Dependents())}};
}

Json describeArray(const std::string& name, const Ref<host::IArray>& array) {
  // Elements stay null when the array has no element list.
  Json elements = nullptr;
  if (Ref<host::IArrayElementList> list = array->Elements()) {
    using E = host::IArrayElement;
    elements = Json::array();
    for (std::int32_t i = 0; i < list->Count(); ++i) {
      Ref<E> element = list->Item(i);
      elements.push_back({{"index", number(element, "SetIndex", &E::Index)},
                          {"ref", describeRef(element->GetRef())},
                          {"description", text(element, "SetDescription", &E::Description)},
                          {"help", text(element, "SetHelp", &E::Help)}});
    }
  }
  return {{"name", name},
          {"help", text(array, "SetHelp", &host::IArray::Help)},
          {"elements", elements}};
}

Json describeCollection(const std::string& name, const Ref<host::ICollection>& collection) {
  // Members stay null when the collection has no member list.
  Json members = nullptr;
  if (Ref<host::ICollectionMemberList> list = collection->Members()) {
    using M = host::ICollectionMember;
    members = Json::array();
    for (std::int32_t i = 0; i < list->Count(); ++i) {
      Ref<M> member = list->Item(i);
      members.push_back({{"name", text(member, "SetName", &M::Name)},
                         {"ref", describeRef(member->GetRef())},
                         {"description", text(member, "SetDescription", &M::Description)},
                         {"help", text(member, "SetHelp", &M::Help)}});
    }
  }
  return {{"name", name},
          {"label", text(collection, "SetLabel", &host::ICollection::Label)},
          {"members", members}};
}

}  // namespace ddhost
