#include "variables/model.h"

#include <string>

#include "model/condition.h"
#include "model/item_ref.h"
#include "variables/catalogue.h"

namespace variables {
namespace {

using host::ItemKind;

constexpr platform::VariantBool kTrue = -1;
constexpr platform::VariantBool kFalse = 0;

// The description of the source variable's entry with this value, as the host holds it now.
std::string copiedDescription(const model::Context& context, std::string_view source,
                              std::int32_t value) {
  return context.kernel->FindVariable(model::makeRef(source, ItemKind::Variable))
      ->Type()
      ->EnumValue(value)
      ->Description();
}

void setArithmetic(const VariableSpec& spec, const model::Context& context,
                   const Ref<host::IVarType>& type) {
  type->SetScalingFactor(Variant::i2(1));
  type->SetDisplayFormat("%G");
  type->SetEditFormat("%G");
  type->SetNumericMode(0);
  const Range range = spec.rangeProc ? spec.rangeProc(context, spec) : spec.range;
  if (range.low.present()) type->SetMinValue(0, range.low.variant());
  if (range.high.present()) type->SetMaxValue(0, range.high.variant());
  if (spec.displayProc)
    type->SetDisplayFormat(spec.displayProc(context, spec));
  else if (!spec.display.empty())
    type->SetDisplayFormat(spec.display);
  if (!spec.edit.empty()) type->SetEditFormat(spec.edit);
}

void addBitEntry(const VariableSpec& spec, const model::Context& context,
                 const Ref<host::IVarType>& type, const BitEntry& entry) {
  Ref<host::IBitEnumValue> value = host::create<host::IBitEnumValue>();
  value->SetValue(entry.bit);
  if (spec.descriptionsFrom.empty())
    value->SetDescription(entry.description);
  else
    value->SetDescription(copiedDescription(context, spec.descriptionsFrom, entry.bit));
  value->SetHelp("");
  value->SetActionMethod({});
  value->SetEntryFlags({});
  if (spec.noStatusClasses) {
    value->SetStatusClasses({});
  } else {
    Ref<host::IStatusClassSpec> status = host::create<host::IStatusClassSpec>();
    value->SetStatusClasses(status);
    Ref<host::IOutputClassList> outputs = host::create<host::IOutputClassList>();
    status->SetOutputClasses(outputs);
    for (std::int8_t index : entry.statusClasses.indices()) status->SetStatusClass(index, kTrue);
    if (entry.output != Output::None) {
      Ref<host::IOutputClass> output = host::create<host::IOutputClass>();
      output->SetOutputKind(static_cast<std::int32_t>(entry.output));
      output->SetFlag(0, entry.fixed ? kTrue : kFalse);
      output->SetFlag(1, entry.untrusted ? kTrue : kFalse);
      outputs->Add(output);
    }
  }
  type->AddBitEnumValue(entry.bit, value);
}

void setIndex(const VariableSpec& spec, const model::Context& context,
              const Ref<host::IVarType>& type) {
  type->SetIndexedArray(
      context.kernel->FindArray(model::makeRef(spec.indexedArray, ItemKind::Array)));
  type->SetValidIndices(host::create<host::IIndexValueList>());
  Ref<host::IArrayElementList> elements = type->IndexedArray()->Elements();
  const std::int32_t count = elements->Count();
  for (std::int32_t i = 0; i < count; ++i)
    type->ValidIndices()->Add(static_cast<std::int16_t>(elements->Item(i)->Index()));
}

void setType(const VariableSpec& spec, const model::Context& context,
             const Ref<host::IVariable>& obj) {
  // A FLOAT starts from an empty descriptor every time; the other kinds fill the host's.
  if (spec.kind == Kind::Float) obj->SetType(host::create<host::IVarType>());
  Ref<host::IVarType> type = obj->Type();
  type->SetKind(static_cast<std::int32_t>(spec.kind));
  switch (spec.kind) {
    case Kind::Float:
      setArithmetic(spec, context, type);
      break;
    case Kind::UnsignedInteger:
      type->SetSize(spec.size);
      setArithmetic(spec, context, type);
      break;
    case Kind::Enumerated: {
      type->SetSize(spec.size);
      type->SetMaxEnumValue(spec.largest);
      const EnumEntries entries(context, type);
      if (spec.entriesProc) {
        spec.entriesProc(context, spec, entries);
      } else {
        for (const EnumEntry& entry : spec.entries) {
          if (spec.descriptionsFrom.empty())
            entries.add(entry);
          else
            entries.addCopied(entry.value, spec.descriptionsFrom);
        }
      }
      break;
    }
    case Kind::BitEnumerated:
      type->SetSize(spec.size);
      type->SetMaxBitValue(spec.largest);
      for (const BitEntry& entry : spec.bits) addBitEntry(spec, context, type, entry);
      break;
    case Kind::Index:
      type->SetSize(spec.size);
      setIndex(spec, context, type);
      break;
    case Kind::Ascii:
    case Kind::PackedAscii:
    case Kind::Date:
      type->SetSize(spec.size);
      break;
  }
}

void setHandling(const VariableSpec& spec, const model::Context& context,
                 const Ref<host::IVariable>& obj) {
  if (!spec.handlingProc && spec.handling == Handling::Untouched) return;
  resetVariableHandling(obj);
  const Handling handling = spec.handlingProc ? spec.handlingProc(context, spec) : spec.handling;
  if (handling == Handling::Read || handling == Handling::ReadWrite) obj->SetHandlingFlag(1, kTrue);
  if (handling == Handling::Write || handling == Handling::ReadWrite)
    obj->SetHandlingFlag(0, kTrue);
}

void setPostEdit(const VariableSpec& spec, const model::Context& context,
                 const Ref<host::IVariable>& obj) {
  if (!spec.postEditProc && spec.postEdit.empty()) return;
  const std::string_view method =
      spec.postEditProc ? spec.postEditProc(context, spec) : spec.postEdit;
  Ref<host::IItemRefTable> actions = host::create<host::IItemRefTable>();
  actions->Add(model::makeRef(method, ItemKind::Method), 1, 0);
  obj->SetPostEditActions(actions);
}

}  // namespace

Variant Number::variant() const {
  switch (type_) {
    case Type::I2:
      return Variant::i2(static_cast<std::int16_t>(value_));
    case Type::I4:
      return Variant::i4(static_cast<std::int32_t>(value_));
    case Type::R8:
      return Variant::r8(value_);
    case Type::None:
      break;
  }
  return Variant();
}

void EnumEntries::add(std::int32_t value, std::string_view description,
                      std::string_view help) const {
  Ref<host::IEnumValue> entry = host::create<host::IEnumValue>();
  entry->SetValue(value);
  entry->SetDescription(description);
  entry->SetHelp(help);
  type_->AddEnumValue(value, entry);
}

void EnumEntries::addCopied(std::int32_t value, std::string_view source) const {
  Ref<host::IEnumValue> entry = host::create<host::IEnumValue>();
  entry->SetValue(value);
  entry->SetDescription(copiedDescription(context_, source, value));
  entry->SetHelp("");
  type_->AddEnumValue(value, entry);
}

void applyValidity(const VariableSpec& spec, const model::Context& context,
                   const Ref<host::IVariable>& obj) {
  switch (spec.validity.rule) {
    case Validity::Rule::None:
      break;
    case Validity::Rule::Always:
      obj->SetValid(kTrue);
      break;
    case Validity::Rule::When:
      model::applyValidity(context.kernel, obj, spec.validity.condition());
      break;
  }
}

void resetVariableClasses(const Ref<host::IVariable>& obj) {
  for (std::int32_t index = 0; index <= 12; ++index) obj->ClassFlags()->SetFlag(index, kFalse);
}

void resetVariableHandling(const Ref<host::IVariable>& obj) {
  obj->SetHandlingFlag(0, kFalse);
  obj->SetHandlingFlag(1, kFalse);
}

void computeVariable(const VariableSpec& spec, const model::Context& context,
                     const Ref<host::IVariable>& obj) {
  applyValidity(spec, context, obj);

  if (spec.labelProc)
    obj->SetLabel(spec.labelProc(context, spec));
  else if (spec.label)
    obj->SetLabel(*spec.label);

  resetVariableClasses(obj);
  for (Class index : spec.classes.indices())
    obj->ClassFlags()->SetFlag(static_cast<std::int32_t>(index), kTrue);

  if (!spec.help.empty()) obj->SetHelp(spec.help);
  if (!spec.unit.empty()) obj->SetConstantUnit(spec.unit);

  setType(spec, context, obj);
  setHandling(spec, context, obj);
  setPostEdit(spec, context, obj);
}

std::string_view numberFormat(const model::Context& context, const VariableSpec& spec) {
  if (!model::holds(context, model::eq("manu_mode", 6))) return ".2f";
  return formatDisplayFormat(context, spec);
}

std::string_view formatDisplayFormat(const model::Context& context, const VariableSpec&) {
  return model::select<std::string_view>(model::valueOf(context, "manu_format_display"),
                                         {{0, ".3f"}, {1, ".2f"}, {2, ".1f"}, {3, ".0f"}}, ".3f");
}

}  // namespace variables
