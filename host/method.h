#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/fwd.h"
#include "platform/collection.h"

namespace host {

class IMethodClassSet : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x2B6FA8FA, 0xF62E, 0x4FD4, {0xAB, 0x51, 0x63, 0xA9, 0xBF, 0x46, 0x72, 0xB8}};
  virtual void SetFlag(std::int32_t index, VariantBool on) = 0;
  virtual VariantBool Flag(std::int32_t index) = 0;
};

class IMethod : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x38ECB2AE, 0x20C3, 0x4123, {0x94, 0xE1, 0x49, 0x69, 0x20, 0xEF, 0xC0, 0xB9}};
  virtual Ref<IMethodClassSet> ClassFlags() = 0;
  virtual void SetLabel(std::string_view text) = 0;
  virtual std::string Label() = 0;
  virtual void SetHelp(std::string_view text) = 0;
  virtual std::string Help() = 0;
  virtual VariantBool Validity() = 0;
  virtual void SetValidity(VariantBool valid) = 0;  // host side
  virtual void SetItemRef(const Ref<IItemRef>& ref) = 0;
  virtual Ref<IItemRef> ItemRef() = 0;
  virtual Ref<IItem> AsItem() = 0;
};

// A DD `char` array local of a method body.
class IMethodCharArray : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x89FCCEBE, 0x3B96, 0x41F4, {0xAD, 0xDD, 0x79, 0x62, 0x65, 0x3C, 0xD4, 0xD8}};
  virtual void SetSize(std::int32_t count) = 0;
  virtual std::int32_t Size() = 0;
  virtual std::string Text() = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual std::uint8_t Element(std::int32_t index) = 0;
  virtual void SetElement(std::int32_t index, std::uint8_t value) = 0;  // host side
};

// Identifiers of variables whose values a prompt shows ("%0" is entry 0).
using IdentifierList = std::vector<std::int32_t>;

// The builtin library of one method run.
class IMethodBuiltins : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0xE2BA0924, 0xC731, 0x44F5, {0xB3, 0x60, 0x46, 0xBA, 0x8A, 0x1D, 0x51, 0x97}};
  virtual std::int32_t LastCommStatus() = 0;
  virtual void IsAborting(VariantBool& aborting) = 0;
  // Item references (object variants holding IItemRef), in list order.
  virtual Ref<platform::Collection> AbortMethods() = 0;
  virtual void SetCommStatusAction(std::int32_t mask, std::int32_t action) = 0;
  virtual void SetDeviceStatusAction(std::int32_t mask, std::int32_t action) = 0;
  virtual void SetResponseCodeAction(std::int32_t action) = 0;
  virtual void SetNoDeviceAction(std::int32_t action) = 0;
  virtual void SetXmtrCommStatusAction(std::int32_t mask, std::int32_t action) = 0;
  virtual void SetXmtrDeviceStatusAction(std::int32_t mask, std::int32_t action) = 0;
  virtual void SetXmtrResponseCodeAction(std::int32_t action) = 0;
  virtual void SetXmtrNoDeviceAction(std::int32_t action) = 0;
  virtual std::int32_t Acknowledge(std::string_view prompt, const IdentifierList& ids) = 0;
  virtual void AddAbortMethod(std::string_view method, VariantBool& success) = 0;
  virtual void AssignFloat(std::string_view variable, float value, VariantBool& success) = 0;
  virtual void AssignInt(std::string_view variable, std::int32_t value, VariantBool& success) = 0;
  virtual void Delay(std::int32_t seconds, std::string_view prompt, const IdentifierList& ids) = 0;
  virtual void DisplayResponseStatus(std::int32_t command, std::uint8_t responseCode) = 0;
  virtual void GetDevVarValue(std::string_view prompt, const IdentifierList& ids,
                              std::string_view variable, std::int32_t& code) = 0;
  virtual std::int32_t GetLocalVarValue(std::string_view prompt, const IdentifierList& ids,
                                        std::int32_t& local) = 0;
  virtual void AssignLong(std::string_view variable, std::int32_t value, VariantBool& success) = 0;
  virtual void ProcessAbort() = 0;
  virtual void RemoveAbortMethod(std::string_view method, VariantBool& success) = 0;
  virtual void SelectFromList(std::string_view prompt, const IdentifierList& ids,
                              std::string_view options, std::int32_t& choice) = 0;
  virtual std::int32_t Send(std::int32_t command, const Ref<IMethodCharArray>& status) = 0;
  virtual std::int32_t SendCommandTrans(std::int32_t command, std::int32_t transaction) = 0;
  virtual std::int32_t SendTrans(std::int32_t command, std::int32_t transaction,
                                 const Ref<IMethodCharArray>& status) = 0;
  virtual void GetVariableId(std::string_view variable, std::int16_t& id) = 0;
  virtual std::string GetDictionaryString(std::string_view text) = 0;
  virtual void SetLocals(const Ref<platform::Collection>& locals) = 0;
};

// Second view of the builtin library; bodies obtain it and never call it.
class IMethodBuiltinsEx : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x2C3682DA, 0x61FD, 0x4FD4, {0xB3, 0x10, 0x5F, 0x56, 0x52, 0x57, 0xF7, 0x7D}};
};

}  // namespace host
