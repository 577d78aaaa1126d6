#pragma once

// Reference-host objects of variables and their type descriptors.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "refhost/item_objects.h"

namespace refhost {

using platform::VariantBool;

// IFlagSet. Defaults: every Flag 0.
class FlagSet final : public platform::Object<host::IFlagSet>, public Traced {
 public:
  void SetFlag(std::int32_t index, VariantBool on) override {
    storeAt("IFlagSet", "SetFlag", flags_, index, on);
  }
  VariantBool Flag(std::int32_t index) override {
    return loadAt("IFlagSet", "Flag", flags_, index, VariantBool{0});
  }

  // The flags set so far, by index.
  const std::map<std::int32_t, VariantBool>& flags() const noexcept { return flags_; }

 private:
  std::map<std::int32_t, VariantBool> flags_;
};

// IEnumValue. Defaults: Value 0, Description "", Help "".
class EnumValue final : public platform::Object<host::IEnumValue>, public Traced {
 public:
  void SetValue(std::int32_t value) override { store("IEnumValue", "SetValue", value_, value); }
  std::int32_t Value() override { return load("IEnumValue", "Value", value_, 0); }
  void SetDescription(std::string_view text) override {
    store("IEnumValue", "SetDescription", description_, text);
  }
  std::string Description() override {
    return load("IEnumValue", "Description", description_, std::string());
  }
  void SetHelp(std::string_view text) override { store("IEnumValue", "SetHelp", help_, text); }
  std::string Help() override { return load("IEnumValue", "Help", help_, std::string()); }

  const std::optional<std::int32_t>& value() const noexcept { return value_; }
  const std::optional<std::string>& description() const noexcept { return description_; }
  const std::optional<std::string>& help() const noexcept { return help_; }

 private:
  std::optional<std::int32_t> value_;
  std::optional<std::string> description_;
  std::optional<std::string> help_;
};

// IOutputClass. Defaults: OutputKind 0, every Flag 0.
class OutputClass final : public platform::Object<host::IOutputClass>, public Traced {
 public:
  void SetOutputKind(std::int32_t kind) override {
    store("IOutputClass", "SetOutputKind", kind_, kind);
  }
  std::int32_t OutputKind() override { return load("IOutputClass", "OutputKind", kind_, 0); }
  void SetFlag(std::int32_t index, VariantBool on) override {
    storeAt("IOutputClass", "SetFlag", flags_, index, on);
  }
  VariantBool Flag(std::int32_t index) override {
    return loadAt("IOutputClass", "Flag", flags_, index, VariantBool{0});
  }

  const std::optional<std::int32_t>& outputKind() const noexcept { return kind_; }
  const std::map<std::int32_t, VariantBool>& flags() const noexcept { return flags_; }

 private:
  std::optional<std::int32_t> kind_;
  std::map<std::int32_t, VariantBool> flags_;
};

// IOutputClassList: in order of addition.
class OutputClassList final : public platform::Object<host::IOutputClassList>, public Traced {
 public:
  void Add(const Ref<host::IOutputClass>& outputClass) override {
    call(
        "IOutputClassList", "Add", [&] { list_.append(outputClass); }, outputClass);
  }
  std::int32_t Count() override {
    return call("IOutputClassList", "Count", [&] { return list_.count(); });
  }
  Ref<host::IOutputClass> Item(std::int32_t index) override {
    return call(
        "IOutputClassList", "Item", [&] { return list_.at(index, "IOutputClassList"); }, index);
  }

  const std::vector<Ref<host::IOutputClass>>& entries() const noexcept { return list_.entries(); }

 private:
  OrderedList<Ref<host::IOutputClass>> list_;
};

// IStatusClassSpec. Defaults: every StatusClass 0, OutputClasses Nothing.
class StatusClassSpec final : public platform::Object<host::IStatusClassSpec>, public Traced {
 public:
  void SetStatusClass(std::int32_t index, VariantBool on) override {
    storeAt("IStatusClassSpec", "SetStatusClass", classes_, index, on);
  }
  VariantBool StatusClass(std::int32_t index) override {
    return loadAt("IStatusClassSpec", "StatusClass", classes_, index, VariantBool{0});
  }
  void SetOutputClasses(const Ref<host::IOutputClassList>& list) override {
    store("IStatusClassSpec", "SetOutputClasses", outputClasses_, list);
  }
  Ref<host::IOutputClassList> OutputClasses() override {
    return load("IStatusClassSpec", "OutputClasses", outputClasses_, Ref<host::IOutputClassList>());
  }

  const std::map<std::int32_t, VariantBool>& statusClasses() const noexcept { return classes_; }
  const std::optional<Ref<host::IOutputClassList>>& outputClasses() const noexcept {
    return outputClasses_;
  }

 private:
  std::map<std::int32_t, VariantBool> classes_;
  std::optional<Ref<host::IOutputClassList>> outputClasses_;
};

// IBitEnumValue. Defaults: Value 0, Description "", Help "", ActionMethod, EntryFlags and
// StatusClasses Nothing.
class BitEnumValue final : public platform::Object<host::IBitEnumValue>, public Traced {
 public:
  void SetValue(std::int32_t bit) override { store("IBitEnumValue", "SetValue", value_, bit); }
  std::int32_t Value() override { return load("IBitEnumValue", "Value", value_, 0); }
  void SetDescription(std::string_view text) override {
    store("IBitEnumValue", "SetDescription", description_, text);
  }
  std::string Description() override {
    return load("IBitEnumValue", "Description", description_, std::string());
  }
  void SetHelp(std::string_view text) override { store("IBitEnumValue", "SetHelp", help_, text); }
  std::string Help() override { return load("IBitEnumValue", "Help", help_, std::string()); }
  void SetActionMethod(const Ref<host::IItemRef>& method) override {
    store("IBitEnumValue", "SetActionMethod", actionMethod_, method);
  }
  Ref<host::IItemRef> ActionMethod() override {
    return load("IBitEnumValue", "ActionMethod", actionMethod_, Ref<host::IItemRef>());
  }
  void SetEntryFlags(const Ref<host::IFlagSet>& flags) override {
    store("IBitEnumValue", "SetEntryFlags", entryFlags_, flags);
  }
  Ref<host::IFlagSet> EntryFlags() override {
    return load("IBitEnumValue", "EntryFlags", entryFlags_, Ref<host::IFlagSet>());
  }
  void SetStatusClasses(const Ref<host::IStatusClassSpec>& spec) override {
    store("IBitEnumValue", "SetStatusClasses", statusClasses_, spec);
  }
  Ref<host::IStatusClassSpec> StatusClasses() override {
    return load("IBitEnumValue", "StatusClasses", statusClasses_, Ref<host::IStatusClassSpec>());
  }

  const std::optional<std::int32_t>& value() const noexcept { return value_; }
  const std::optional<std::string>& description() const noexcept { return description_; }
  const std::optional<std::string>& help() const noexcept { return help_; }
  const std::optional<Ref<host::IItemRef>>& actionMethod() const noexcept { return actionMethod_; }
  const std::optional<Ref<host::IFlagSet>>& entryFlags() const noexcept { return entryFlags_; }
  const std::optional<Ref<host::IStatusClassSpec>>& statusClasses() const noexcept {
    return statusClasses_;
  }

 private:
  std::optional<std::int32_t> value_;
  std::optional<std::string> description_;
  std::optional<std::string> help_;
  std::optional<Ref<host::IItemRef>> actionMethod_;
  std::optional<Ref<host::IFlagSet>> entryFlags_;
  std::optional<Ref<host::IStatusClassSpec>> statusClasses_;
};

// IIndexValueList: 16-bit element numbers in order of addition.
class IndexValueList final : public platform::Object<host::IIndexValueList>, public Traced {
 public:
  void Add(std::int16_t index) override {
    call(
        "IIndexValueList", "Add", [&] { list_.append(index); }, index);
  }
  std::int32_t Count() override {
    return call("IIndexValueList", "Count", [&] { return list_.count(); });
  }
  std::int16_t Item(std::int32_t position) override {
    return call(
        "IIndexValueList", "Item", [&] { return list_.at(position, "IIndexValueList"); }, position);
  }

  const std::vector<std::int16_t>& entries() const noexcept { return list_.entries(); }

 private:
  OrderedList<std::int16_t> list_;
};

// IVarType. Defaults: Kind, Size, NumericMode, MaxEnumValue, MaxBitValue 0; ScalingFactor and
// every MinValue/MaxValue empty; DisplayFormat and EditFormat ""; EnumValue(v) Nothing when no
// entry has value v; IndexedArray and ValidIndices Nothing. AddEnumValue / AddBitEnumValue with a
// value already present replace that entry in its place, so a repeated computation never
// collects duplicates.
class VarType final : public platform::Object<host::IVarType>, public Traced {
 public:
  template <class E>
  struct Entry {
    std::int32_t value;
    Ref<E> entry;
  };

  void SetKind(std::int32_t kind) override { store("IVarType", "SetKind", kind_, kind); }
  std::int32_t Kind() override { return load("IVarType", "Kind", kind_, 0); }
  void SetSize(std::int16_t size) override { store("IVarType", "SetSize", size_, size); }
  std::int16_t Size() override { return load("IVarType", "Size", size_, std::int16_t{0}); }
  void SetNumericMode(std::int16_t mode) override {
    store("IVarType", "SetNumericMode", numericMode_, mode);
  }
  std::int16_t NumericMode() override {
    return load("IVarType", "NumericMode", numericMode_, std::int16_t{0});
  }
  void SetScalingFactor(const Variant& factor) override {
    store("IVarType", "SetScalingFactor", scalingFactor_, factor);
  }
  Variant ScalingFactor() override {
    return load("IVarType", "ScalingFactor", scalingFactor_, Variant());
  }
  void SetDisplayFormat(std::string_view format) override {
    store("IVarType", "SetDisplayFormat", displayFormat_, format);
  }
  std::string DisplayFormat() override {
    return load("IVarType", "DisplayFormat", displayFormat_, std::string());
  }
  void SetEditFormat(std::string_view format) override {
    store("IVarType", "SetEditFormat", editFormat_, format);
  }
  std::string EditFormat() override {
    return load("IVarType", "EditFormat", editFormat_, std::string());
  }
  void SetMinValue(std::int32_t range, const Variant& bound) override {
    storeAt("IVarType", "SetMinValue", minValues_, range, bound);
  }
  Variant MinValue(std::int32_t range) override {
    return loadAt("IVarType", "MinValue", minValues_, range, Variant());
  }
  void SetMaxValue(std::int32_t range, const Variant& bound) override {
    storeAt("IVarType", "SetMaxValue", maxValues_, range, bound);
  }
  Variant MaxValue(std::int32_t range) override {
    return loadAt("IVarType", "MaxValue", maxValues_, range, Variant());
  }

  void SetMaxEnumValue(std::int32_t value) override {
    store("IVarType", "SetMaxEnumValue", maxEnumValue_, value);
  }
  std::int32_t MaxEnumValue() override {
    return load("IVarType", "MaxEnumValue", maxEnumValue_, 0);
  }
  void AddEnumValue(std::int32_t value, const Ref<host::IEnumValue>& entry) override {
    call(
        "IVarType", "AddEnumValue", [&] { put(enums_, value, entry); }, value, entry);
  }
  Ref<host::IEnumValue> EnumValue(std::int32_t value) override {
    return call(
        "IVarType", "EnumValue",
        [&] {
          for (const auto& e : enums_)
            if (e.value == value) return e.entry;
          return Ref<host::IEnumValue>();
        },
        value);
  }
  std::int32_t EnumCount() override {
    return call("IVarType", "EnumCount", [&] { return count(enums_); });
  }
  Ref<host::IEnumValue> EnumAt(std::int32_t index) override {
    return call(
        "IVarType", "EnumAt", [&] { return at(enums_, index).entry; }, index);
  }

  void SetMaxBitValue(std::int32_t bit) override {
    store("IVarType", "SetMaxBitValue", maxBitValue_, bit);
  }
  std::int32_t MaxBitValue() override { return load("IVarType", "MaxBitValue", maxBitValue_, 0); }
  void AddBitEnumValue(std::int32_t bit, const Ref<host::IBitEnumValue>& entry) override {
    call(
        "IVarType", "AddBitEnumValue", [&] { put(bitEnums_, bit, entry); }, bit, entry);
  }
  std::int32_t BitEnumCount() override {
    return call("IVarType", "BitEnumCount", [&] { return count(bitEnums_); });
  }
  Ref<host::IBitEnumValue> BitEnumAt(std::int32_t index) override {
    return call(
        "IVarType", "BitEnumAt", [&] { return at(bitEnums_, index).entry; }, index);
  }

  void SetIndexedArray(const Ref<host::IArray>& array) override {
    store("IVarType", "SetIndexedArray", indexedArray_, array);
  }
  Ref<host::IArray> IndexedArray() override {
    return load("IVarType", "IndexedArray", indexedArray_, Ref<host::IArray>());
  }
  void SetValidIndices(const Ref<host::IIndexValueList>& indices) override {
    store("IVarType", "SetValidIndices", validIndices_, indices);
  }
  Ref<host::IIndexValueList> ValidIndices() override {
    return load("IVarType", "ValidIndices", validIndices_, Ref<host::IIndexValueList>());
  }

  const std::optional<std::int32_t>& kind() const noexcept { return kind_; }
  const std::optional<std::int16_t>& size() const noexcept { return size_; }
  const std::optional<std::int16_t>& numericMode() const noexcept { return numericMode_; }
  const std::optional<Variant>& scalingFactor() const noexcept { return scalingFactor_; }
  const std::optional<std::string>& displayFormat() const noexcept { return displayFormat_; }
  const std::optional<std::string>& editFormat() const noexcept { return editFormat_; }
  // Bounds set so far, by range number.
  const std::map<std::int32_t, Variant>& minValues() const noexcept { return minValues_; }
  const std::map<std::int32_t, Variant>& maxValues() const noexcept { return maxValues_; }
  const std::optional<std::int32_t>& maxEnumValue() const noexcept { return maxEnumValue_; }
  const std::vector<Entry<host::IEnumValue>>& enumValues() const noexcept { return enums_; }
  const std::optional<std::int32_t>& maxBitValue() const noexcept { return maxBitValue_; }
  const std::vector<Entry<host::IBitEnumValue>>& bitEnumValues() const noexcept {
    return bitEnums_;
  }
  const std::optional<Ref<host::IArray>>& indexedArray() const noexcept { return indexedArray_; }
  const std::optional<Ref<host::IIndexValueList>>& validIndices() const noexcept {
    return validIndices_;
  }

 private:
  template <class E>
  static void put(std::vector<Entry<E>>& list, std::int32_t value, const Ref<E>& entry) {
    for (auto& e : list)
      if (e.value == value) {
        e.entry = entry;
        return;
      }
    list.push_back({value, entry});
  }
  template <class E>
  static std::int32_t count(const std::vector<Entry<E>>& list) {
    return static_cast<std::int32_t>(list.size());
  }
  template <class E>
  static const Entry<E>& at(const std::vector<Entry<E>>& list, std::int32_t index) {
    if (index < 0 || index >= count(list)) invalidCall("IVarType");
    return list[static_cast<std::size_t>(index)];
  }

  std::optional<std::int32_t> kind_;
  std::optional<std::int16_t> size_;
  std::optional<std::int16_t> numericMode_;
  std::optional<Variant> scalingFactor_;
  std::optional<std::string> displayFormat_;
  std::optional<std::string> editFormat_;
  std::map<std::int32_t, Variant> minValues_;
  std::map<std::int32_t, Variant> maxValues_;
  std::optional<std::int32_t> maxEnumValue_;
  std::vector<Entry<host::IEnumValue>> enums_;
  std::optional<std::int32_t> maxBitValue_;
  std::vector<Entry<host::IBitEnumValue>> bitEnums_;
  std::optional<Ref<host::IArray>> indexedArray_;
  std::optional<Ref<host::IIndexValueList>> validIndices_;
};

// IVariable and its IItem view. Defaults: Label, Help, ConstantUnit ""; every HandlingFlag 0;
// Valid -1; PostEditActions Nothing; Value empty. ClassFlags is the variable's own flag set and
// Type a fresh empty descriptor from creation on (SetType replaces it).
class Variable final : public RegisteredItem<host::IVariable, Variable> {
 public:
  Variable() { clearAttributes(); }

  void SetLabel(std::string_view text) override { store("IVariable", "SetLabel", label_, text); }
  std::string Label() override { return load("IVariable", "Label", label_, std::string()); }
  void SetHelp(std::string_view text) override { store("IVariable", "SetHelp", help_, text); }
  std::string Help() override { return load("IVariable", "Help", help_, std::string()); }
  void SetConstantUnit(std::string_view text) override {
    store("IVariable", "SetConstantUnit", constantUnit_, text);
  }
  std::string ConstantUnit() override {
    return load("IVariable", "ConstantUnit", constantUnit_, std::string());
  }
  Ref<host::IFlagSet> ClassFlags() override {
    return call("IVariable", "ClassFlags", [&] { return classFlags_; });
  }
  void SetHandlingFlag(std::int32_t index, VariantBool on) override {
    storeAt("IVariable", "SetHandlingFlag", handling_, index, on);
  }
  VariantBool HandlingFlag(std::int32_t index) override {
    return loadAt("IVariable", "HandlingFlag", handling_, index, VariantBool{0});
  }
  void SetValid(VariantBool valid) override { store("IVariable", "SetValid", valid_, valid); }
  VariantBool Valid() override { return load("IVariable", "Valid", valid_, platform::kTrue); }
  Ref<host::IVarType> Type() override {
    return call("IVariable", "Type", [&] { return type_; });
  }
  void SetType(const Ref<host::IVarType>& type) override {
    call(
        "IVariable", "SetType", [&] { type_ = type; }, type);
  }
  void SetPostEditActions(const Ref<host::IItemRefTable>& actions) override {
    store("IVariable", "SetPostEditActions", postEditActions_, actions);
  }
  Ref<host::IItemRefTable> PostEditActions() override {
    return load("IVariable", "PostEditActions", postEditActions_, Ref<host::IItemRefTable>());
  }
  Variant Value() override {
    return call("IVariable", "Value", [&] { return value_; });
  }

  void clearAttributes() override {
    label_.reset();
    help_.reset();
    constantUnit_.reset();
    classFlags_ = platform::make<FlagSet>();
    handling_.clear();
    valid_.reset();
    type_ = platform::make<VarType>();
    postEditActions_.reset();
  }

  // The current value (host side; the driver only reads it through Value).
  const Variant& value() const noexcept { return value_; }
  void setValue(Variant value) { value_ = std::move(value); }

  const std::optional<std::string>& label() const noexcept { return label_; }
  const std::optional<std::string>& help() const noexcept { return help_; }
  const std::optional<std::string>& constantUnit() const noexcept { return constantUnit_; }
  const Ref<host::IFlagSet>& classFlags() const noexcept { return classFlags_; }
  // Handling flags set so far, by index (0 write, 1 read).
  const std::map<std::int32_t, VariantBool>& handling() const noexcept { return handling_; }
  const std::optional<VariantBool>& valid() const noexcept { return valid_; }
  const Ref<host::IVarType>& type() const noexcept { return type_; }
  const std::optional<Ref<host::IItemRefTable>>& postEditActions() const noexcept {
    return postEditActions_;
  }

 private:
  std::optional<std::string> label_;
  std::optional<std::string> help_;
  std::optional<std::string> constantUnit_;
  Ref<host::IFlagSet> classFlags_;
  std::map<std::int32_t, VariantBool> handling_;
  std::optional<VariantBool> valid_;
  Ref<host::IVarType> type_;
  std::optional<Ref<host::IItemRefTable>> postEditActions_;
  Variant value_;
};

}  // namespace refhost
