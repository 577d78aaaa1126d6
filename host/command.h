#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/fwd.h"

namespace host {

// A HART command as the host builds and decodes its frames.
class ICommand : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x2FDED1F8, 0x6A57, 0x4C55, {0x98, 0x64, 0x77, 0x5E, 0x3B, 0xC7, 0x17, 0x70}};
  virtual void SetItemRef(const Ref<IItemRef>& ref) = 0;
  virtual Ref<IItemRef> ItemRef() = 0;
  virtual Ref<IItem> AsItem() = 0;
  virtual void SetNumber(std::int32_t number) = 0;
  virtual std::int32_t Number() = 0;
  // 0 = read, 1 = write, 2 = command.
  virtual void SetOperation(std::int32_t operation) = 0;
  virtual std::int32_t Operation() = 0;
  virtual Ref<ITransactionList> Transactions() = 0;
  virtual void SetResponseCodes(const Ref<IResponseCodeList>& codes) = 0;
  virtual Ref<IResponseCodeList> ResponseCodes() = 0;
};

class ITransactionList : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x5BF42DBE, 0x72AA, 0x478F, {0x83, 0x90, 0x0A, 0x51, 0xC2, 0x80, 0x86, 0x63}};
  virtual void Add(const Ref<ITransaction>& transaction) = 0;
  virtual std::int32_t Count() = 0;
  virtual Ref<ITransaction> Item(std::int32_t index) = 0;  // 0-based
};

class ITransaction : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x7C4AD628, 0x2002, 0x410A, {0xB4, 0x9E, 0xC5, 0xD4, 0x64, 0x10, 0x00, 0x85}};
  virtual void SetNumber(std::int32_t number) = 0;
  virtual std::int32_t Number() = 0;
  virtual void SetRequest(const Ref<IDataItemList>& items) = 0;
  virtual Ref<IDataItemList> Request() = 0;
  virtual void SetReply(const Ref<IDataItemList>& items) = 0;
  virtual Ref<IDataItemList> Reply() = 0;
};

// Data items in frame order. Add with (1, 0) inserts in front; with (0, 0) it appends.
class IDataItemList : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0xDE3C11F4, 0xE55F, 0x43DE, {0x84, 0x3A, 0xA5, 0x3F, 0xBF, 0x32, 0xD4, 0x1A}};
  virtual void Add(const Ref<IDataItem>& item, std::int32_t first, std::int32_t second) = 0;
  virtual std::int32_t Count() = 0;
  virtual Ref<IDataItem> Item(std::int32_t index) = 0;  // 0-based
};

class IDataItem : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0xDE955EB6, 0x0C0D, 0x4859, {0xB0, 0x4E, 0x67, 0x3F, 0xD9, 0x73, 0x0E, 0x6F}};
  // 0 = constant, 1 = reference.
  virtual void SetKind(std::int32_t kind) = 0;
  virtual std::int32_t Kind() = 0;
  virtual void SetConstant(const Variant& value) = 0;
  virtual Variant Constant() = 0;
  virtual void SetRef(const Ref<IItemRef>& ref) = 0;
  virtual Ref<IItemRef> GetRef() = 0;
  virtual void SetMask(std::int32_t mask) = 0;
  virtual std::int32_t Mask() = 0;
  virtual void SetInfoFlag(VariantBool on) = 0;
  virtual VariantBool InfoFlag() = 0;
  virtual void SetIndexFlag(VariantBool on) = 0;
  virtual VariantBool IndexFlag() = 0;
};

class IResponseCodeList : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0x9463ADE0, 0x71D4, 0x4D3B, {0xB8, 0x2A, 0xB9, 0xCC, 0xD5, 0xA6, 0x97, 0xFB}};
  virtual void Add(const Ref<IResponseCode>& code) = 0;
  virtual std::int32_t Count() = 0;
  virtual Ref<IResponseCode> Item(std::int32_t index) = 0;  // 0-based
};

class IResponseCode : public virtual Unknown {
 public:
  static constexpr Guid iid =
      Guid{0xFDA7CFC5, 0xD620, 0x4BF3, {0x84, 0x19, 0x18, 0x1F, 0x1C, 0x1F, 0xE0, 0x89}};
  virtual void SetCode(std::int32_t code) = 0;
  virtual std::int32_t Code() = 0;
  // The response-code class: 0 SUCCESS ... 6 MISC_ERROR.
  virtual void SetType(std::int32_t type) = 0;
  virtual std::int32_t Type() = 0;
  virtual void SetDescription(std::string_view text) = 0;
  virtual std::string Description() = 0;
  virtual void SetHelp(std::string_view text) = 0;
  virtual std::string Help() = 0;
};

}  // namespace host
