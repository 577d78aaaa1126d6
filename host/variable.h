#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/fwd.h"

namespace host {

// A set of numbered flags (variable classes).
class IFlagSet : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0xDAFF9ABD, 0xA073, 0x4CCE, {0x95, 0x39, 0x88, 0x82, 0x6F, 0x95, 0x6D, 0x84}};
  virtual void SetFlag(std::int32_t index, VariantBool on) = 0;
  virtual VariantBool Flag(std::int32_t index) = 0;
};

// A DD variable as the host holds it.
class IVariable : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x6F72D6CD, 0xD211, 0x48E0, {0xA4, 0x5B, 0xE3, 0xD8, 0x6D, 0x04, 0xBF, 0x7A}};
  virtual void SetItemRef(const Ref<IItemRef>& ref) = 0;
  virtual Ref<IItemRef> ItemRef() = 0;
  virtual Ref<IItem> AsItem() = 0;

  virtual void SetLabel(std::string_view text) = 0;
  virtual std::string Label() = 0;
  virtual void SetHelp(std::string_view text) = 0;
  virtual std::string Help() = 0;
  virtual void SetConstantUnit(std::string_view text) = 0;
  virtual std::string ConstantUnit() = 0;
  virtual Ref<IFlagSet> ClassFlags() = 0;
  // Index 0 = write, 1 = read.
  virtual void SetHandlingFlag(std::int32_t index, VariantBool on) = 0;
  virtual VariantBool HandlingFlag(std::int32_t index) = 0;
  virtual void SetValid(VariantBool valid) = 0;
  virtual VariantBool Valid() = 0;
  virtual Ref<IVarType> Type() = 0;
  virtual void SetType(const Ref<IVarType>& type) = 0;
  virtual void SetPostEditActions(const Ref<IItemRefTable>& actions) = 0;
  virtual Ref<IItemRefTable> PostEditActions() = 0;
  // The current value the host holds; the driver only reads it.
  virtual Variant Value() = 0;
};

// The type descriptor of a variable.
class IVarType : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x9AB4B3BD, 0x963B, 0x4059, {0xBB, 0xF6, 0x1A, 0xC2, 0xE1, 0xEB, 0x06, 0x5E}};
  virtual void SetKind(std::int32_t kind) = 0;
  virtual std::int32_t Kind() = 0;
  virtual void SetSize(std::int16_t size) = 0;
  virtual std::int16_t Size() = 0;
  virtual void SetNumericMode(std::int16_t mode) = 0;
  virtual std::int16_t NumericMode() = 0;
  virtual void SetScalingFactor(const Variant& factor) = 0;
  virtual Variant ScalingFactor() = 0;
  virtual void SetDisplayFormat(std::string_view format) = 0;
  virtual std::string DisplayFormat() = 0;
  virtual void SetEditFormat(std::string_view format) = 0;
  virtual std::string EditFormat() = 0;
  virtual void SetMinValue(std::int32_t range, const Variant& bound) = 0;
  virtual Variant MinValue(std::int32_t range) = 0;
  virtual void SetMaxValue(std::int32_t range, const Variant& bound) = 0;
  virtual Variant MaxValue(std::int32_t range) = 0;

  virtual void SetMaxEnumValue(std::int32_t value) = 0;
  virtual std::int32_t MaxEnumValue() = 0;
  virtual void AddEnumValue(std::int32_t value, const Ref<IEnumValue>& entry) = 0;
  // The entry with this value; Nothing if none.
  virtual Ref<IEnumValue> EnumValue(std::int32_t value) = 0;
  virtual std::int32_t EnumCount() = 0;
  virtual Ref<IEnumValue> EnumAt(std::int32_t index) = 0;  // 0-based, in order of addition

  virtual void SetMaxBitValue(std::int32_t bit) = 0;
  virtual std::int32_t MaxBitValue() = 0;
  virtual void AddBitEnumValue(std::int32_t bit, const Ref<IBitEnumValue>& entry) = 0;
  virtual std::int32_t BitEnumCount() = 0;
  virtual Ref<IBitEnumValue> BitEnumAt(std::int32_t index) = 0;  // 0-based

  virtual void SetIndexedArray(const Ref<IArray>& array) = 0;
  virtual Ref<IArray> IndexedArray() = 0;
  virtual void SetValidIndices(const Ref<IIndexValueList>& indices) = 0;
  virtual Ref<IIndexValueList> ValidIndices() = 0;
};

class IEnumValue : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x98F2EEF9, 0x6071, 0x4F5E, {0xB1, 0x0E, 0x60, 0x24, 0xE3, 0x99, 0x67, 0x28}};
  virtual void SetValue(std::int32_t value) = 0;
  virtual std::int32_t Value() = 0;
  virtual void SetDescription(std::string_view text) = 0;
  virtual std::string Description() = 0;
  virtual void SetHelp(std::string_view text) = 0;
  virtual std::string Help() = 0;
};

class IBitEnumValue : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0xF45CD550, 0xAA66, 0x452F, {0xA5, 0x40, 0xE9, 0x62, 0xA6, 0x21, 0xE9, 0xA4}};
  virtual void SetValue(std::int32_t bit) = 0;
  virtual std::int32_t Value() = 0;
  virtual void SetDescription(std::string_view text) = 0;
  virtual std::string Description() = 0;
  virtual void SetHelp(std::string_view text) = 0;
  virtual std::string Help() = 0;
  virtual void SetActionMethod(const Ref<IItemRef>& method) = 0;
  virtual Ref<IItemRef> ActionMethod() = 0;
  virtual void SetEntryFlags(const Ref<IFlagSet>& flags) = 0;
  virtual Ref<IFlagSet> EntryFlags() = 0;
  virtual void SetStatusClasses(const Ref<IStatusClassSpec>& spec) = 0;
  virtual Ref<IStatusClassSpec> StatusClasses() = 0;
};

class IStatusClassSpec : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0xFFA565D2, 0x420D, 0x42C8, {0x83, 0x2D, 0xB3, 0x90, 0xED, 0xC3, 0xF1, 0x3E}};
  virtual void SetStatusClass(std::int32_t index, VariantBool on) = 0;
  virtual VariantBool StatusClass(std::int32_t index) = 0;
  virtual void SetOutputClasses(const Ref<IOutputClassList>& list) = 0;
  virtual Ref<IOutputClassList> OutputClasses() = 0;
};

class IOutputClassList : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x7CC729A7, 0x2BDB, 0x4A07, {0xAF, 0x6B, 0x8E, 0x33, 0x44, 0xF2, 0x64, 0xDC}};
  virtual void Add(const Ref<IOutputClass>& outputClass) = 0;
  virtual std::int32_t Count() = 0;
  virtual Ref<IOutputClass> Item(std::int32_t index) = 0;  // 0-based
};

class IOutputClass : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0xB56C8C3E, 0xB6BD, 0x4C9E, {0xA5, 0x23, 0xB4, 0x40, 0xF2, 0xE6, 0x6A, 0x3A}};
  // 0 = digital value of a device variable, 2 = analog output, 3 = all outputs.
  virtual void SetOutputKind(std::int32_t kind) = 0;
  virtual std::int32_t OutputKind() = 0;
  virtual void SetFlag(std::int32_t index, VariantBool on) = 0;
  virtual VariantBool Flag(std::int32_t index) = 0;
};

// Element numbers of the array an INDEX variable selects from (16-bit integers).
class IIndexValueList : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x97EA4A3C, 0xA574, 0x4871, {0xAE, 0x98, 0x36, 0x2C, 0x82, 0xE2, 0x66, 0x6B}};
  virtual void Add(std::int16_t index) = 0;
  virtual std::int32_t Count() = 0;
  virtual std::int16_t Item(std::int32_t position) = 0;  // 0-based
};

}  // namespace host
