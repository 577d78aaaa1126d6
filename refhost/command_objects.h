#pragma once

// Reference-host objects of commands.

#include <cstdint>
#include <optional>
#include <string>

#include "refhost/item_objects.h"

namespace refhost {

using platform::VariantBool;

// IDataItem. Defaults: Kind 0, Constant empty, GetRef Nothing, Mask 0, InfoFlag 0, IndexFlag 0.
class DataItem final : public platform::Object<host::IDataItem>, public Traced {
 public:
  void SetKind(std::int32_t kind) override { store("IDataItem", "SetKind", kind_, kind); }
  std::int32_t Kind() override { return load("IDataItem", "Kind", kind_, 0); }
  void SetConstant(const Variant& value) override {
    store("IDataItem", "SetConstant", constant_, value);
  }
  Variant Constant() override { return load("IDataItem", "Constant", constant_, Variant()); }
  void SetRef(const Ref<host::IItemRef>& ref) override { store("IDataItem", "SetRef", ref_, ref); }
  Ref<host::IItemRef> GetRef() override {
    return load("IDataItem", "GetRef", ref_, Ref<host::IItemRef>());
  }
  void SetMask(std::int32_t mask) override { store("IDataItem", "SetMask", mask_, mask); }
  std::int32_t Mask() override { return load("IDataItem", "Mask", mask_, 0); }
  void SetInfoFlag(VariantBool on) override { store("IDataItem", "SetInfoFlag", info_, on); }
  VariantBool InfoFlag() override { return load("IDataItem", "InfoFlag", info_, VariantBool{0}); }
  void SetIndexFlag(VariantBool on) override { store("IDataItem", "SetIndexFlag", index_, on); }
  VariantBool IndexFlag() override {
    return load("IDataItem", "IndexFlag", index_, VariantBool{0});
  }

  const std::optional<std::int32_t>& kind() const noexcept { return kind_; }
  const std::optional<Variant>& constant() const noexcept { return constant_; }
  const std::optional<Ref<host::IItemRef>>& ref() const noexcept { return ref_; }
  const std::optional<std::int32_t>& mask() const noexcept { return mask_; }
  const std::optional<VariantBool>& infoFlag() const noexcept { return info_; }
  const std::optional<VariantBool>& indexFlag() const noexcept { return index_; }

 private:
  std::optional<std::int32_t> kind_;
  std::optional<Variant> constant_;
  std::optional<Ref<host::IItemRef>> ref_;
  std::optional<std::int32_t> mask_;
  std::optional<VariantBool> info_;
  std::optional<VariantBool> index_;
};

using DataItemList = PositionedList<host::IDataItemList, host::IDataItem, kDataItemListName>;

// ITransaction. Defaults: Number 0, Request and Reply Nothing.
class Transaction final : public platform::Object<host::ITransaction>, public Traced {
 public:
  void SetNumber(std::int32_t number) override {
    store("ITransaction", "SetNumber", number_, number);
  }
  std::int32_t Number() override { return load("ITransaction", "Number", number_, 0); }
  void SetRequest(const Ref<host::IDataItemList>& items) override {
    store("ITransaction", "SetRequest", request_, items);
  }
  Ref<host::IDataItemList> Request() override {
    return load("ITransaction", "Request", request_, Ref<host::IDataItemList>());
  }
  void SetReply(const Ref<host::IDataItemList>& items) override {
    store("ITransaction", "SetReply", reply_, items);
  }
  Ref<host::IDataItemList> Reply() override {
    return load("ITransaction", "Reply", reply_, Ref<host::IDataItemList>());
  }

  const std::optional<std::int32_t>& number() const noexcept { return number_; }
  const std::optional<Ref<host::IDataItemList>>& request() const noexcept { return request_; }
  const std::optional<Ref<host::IDataItemList>>& reply() const noexcept { return reply_; }

 private:
  std::optional<std::int32_t> number_;
  std::optional<Ref<host::IDataItemList>> request_;
  std::optional<Ref<host::IDataItemList>> reply_;
};

// ITransactionList: in order of addition.
class TransactionList final : public platform::Object<host::ITransactionList>, public Traced {
 public:
  void Add(const Ref<host::ITransaction>& transaction) override {
    call(
        "ITransactionList", "Add", [&] { list_.append(transaction); }, transaction);
  }
  std::int32_t Count() override {
    return call("ITransactionList", "Count", [&] { return list_.count(); });
  }
  Ref<host::ITransaction> Item(std::int32_t index) override {
    return call(
        "ITransactionList", "Item", [&] { return list_.at(index, "ITransactionList"); }, index);
  }

  const std::vector<Ref<host::ITransaction>>& entries() const noexcept { return list_.entries(); }

 private:
  OrderedList<Ref<host::ITransaction>> list_;
};

// IResponseCode. Defaults: Code 0, Type 0, Description "", Help "".
class ResponseCode final : public platform::Object<host::IResponseCode>, public Traced {
 public:
  void SetCode(std::int32_t code) override { store("IResponseCode", "SetCode", code_, code); }
  std::int32_t Code() override { return load("IResponseCode", "Code", code_, 0); }
  void SetType(std::int32_t type) override { store("IResponseCode", "SetType", type_, type); }
  std::int32_t Type() override { return load("IResponseCode", "Type", type_, 0); }
  void SetDescription(std::string_view text) override {
    store("IResponseCode", "SetDescription", description_, text);
  }
  std::string Description() override {
    return load("IResponseCode", "Description", description_, std::string());
  }
  void SetHelp(std::string_view text) override { store("IResponseCode", "SetHelp", help_, text); }
  std::string Help() override { return load("IResponseCode", "Help", help_, std::string()); }

  const std::optional<std::int32_t>& code() const noexcept { return code_; }
  const std::optional<std::int32_t>& type() const noexcept { return type_; }
  const std::optional<std::string>& description() const noexcept { return description_; }
  const std::optional<std::string>& help() const noexcept { return help_; }

 private:
  std::optional<std::int32_t> code_;
  std::optional<std::int32_t> type_;
  std::optional<std::string> description_;
  std::optional<std::string> help_;
};

// IResponseCodeList: in order of addition.
class ResponseCodeList final : public platform::Object<host::IResponseCodeList>, public Traced {
 public:
  void Add(const Ref<host::IResponseCode>& code) override {
    call(
        "IResponseCodeList", "Add", [&] { list_.append(code); }, code);
  }
  std::int32_t Count() override {
    return call("IResponseCodeList", "Count", [&] { return list_.count(); });
  }
  Ref<host::IResponseCode> Item(std::int32_t index) override {
    return call(
        "IResponseCodeList", "Item", [&] { return list_.at(index, "IResponseCodeList"); }, index);
  }

  const std::vector<Ref<host::IResponseCode>>& entries() const noexcept { return list_.entries(); }

 private:
  OrderedList<Ref<host::IResponseCode>> list_;
};

// ICommand and its IItem view. Defaults: Number 0, Operation 0, ResponseCodes Nothing.
// Transactions is the command's own list, empty from creation (and after clearAttributes).
class Command final : public RegisteredItem<host::ICommand, Command> {
 public:
  Command() { clearAttributes(); }

  void SetNumber(std::int32_t number) override { store("ICommand", "SetNumber", number_, number); }
  std::int32_t Number() override { return load("ICommand", "Number", number_, 0); }
  void SetOperation(std::int32_t operation) override {
    store("ICommand", "SetOperation", operation_, operation);
  }
  std::int32_t Operation() override { return load("ICommand", "Operation", operation_, 0); }
  Ref<host::ITransactionList> Transactions() override {
    return call("ICommand", "Transactions", [&] { return transactions_; });
  }
  void SetResponseCodes(const Ref<host::IResponseCodeList>& codes) override {
    store("ICommand", "SetResponseCodes", responseCodes_, codes);
  }
  Ref<host::IResponseCodeList> ResponseCodes() override {
    return load("ICommand", "ResponseCodes", responseCodes_, Ref<host::IResponseCodeList>());
  }

  void clearAttributes() override {
    number_.reset();
    operation_.reset();
    transactions_ = platform::make<TransactionList>();
    responseCodes_.reset();
  }

  const std::optional<std::int32_t>& number() const noexcept { return number_; }
  const std::optional<std::int32_t>& operation() const noexcept { return operation_; }
  const Ref<host::ITransactionList>& transactions() const noexcept { return transactions_; }
  const std::optional<Ref<host::IResponseCodeList>>& responseCodes() const noexcept {
    return responseCodes_;
  }

 private:
  std::optional<std::int32_t> number_;
  std::optional<std::int32_t> operation_;
  Ref<host::ITransactionList> transactions_;
  std::optional<Ref<host::IResponseCodeList>> responseCodes_;
};

}  // namespace refhost
