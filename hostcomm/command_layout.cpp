#include "hostcomm/command_layout.h"

#include "host/item.h"

namespace hostcomm {
namespace {

hart::Result<Layout> directionLayout(const host::Ref<host::IDataItemList>& list,
                                     const char* direction, HostVariables& host) {
  std::vector<Item> items;
  const std::int32_t count = list ? list->Count() : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const host::Ref<host::IDataItem> data = list->Item(i);
    Item item;
    if (data->Kind() == 0) {
      const platform::Variant constant = data->Constant();
      const double value = constant.isNumeric() ? constant.toDouble() : -1;
      if (value < 0 || value > 255)
        return hart::Error{hart::ErrorCode::UnknownKind,
                           std::string(direction) + " item " + std::to_string(i + 1) +
                               ": constant " + constant.describe() + " is not one byte"};
      item.isConstant = true;
      item.constant = static_cast<std::uint32_t>(value);
      item.type = hart::FieldType{hart::DataKind::Unsigned, 1};
    } else {
      const host::Ref<host::IItemRef> ref = data->GetRef();
      if (!ref)
        return hart::Error{hart::ErrorCode::UnboundItem,
                           std::string(direction) + " item " + std::to_string(i + 1) +
                               " has no variable (the transaction's index selects no element)"};
      item.variable = ref->Name();
      hart::Result<VariableType> type = host.type(item.variable);
      if (!type) return hart::Error{type.error().code, item.variable + ": " + type.error().message};
      item.type = type->field;
      item.hostKind = type->hostKind;
      item.mask = static_cast<std::uint32_t>(data->Mask());
      item.info = data->InfoFlag() != 0;
      item.index = data->IndexFlag() != 0;
    }
    items.push_back(std::move(item));
  }
  return layOut(std::move(items));
}

}  // namespace

std::vector<int> transactionNumbers(const host::Ref<host::ICommand>& command) {
  std::vector<int> out;
  const host::Ref<host::ITransactionList> list = command->Transactions();
  for (std::int32_t i = 0; i < list->Count(); ++i) out.push_back(list->Item(i)->Number());
  return out;
}

hart::Result<TransactionLayout> transactionLayout(const host::Ref<host::ICommand>& command,
                                                  const std::string& name, int transaction,
                                                  HostVariables& host) {
  const host::Ref<host::ITransactionList> list = command->Transactions();
  for (std::int32_t i = 0; i < list->Count(); ++i) {
    const host::Ref<host::ITransaction> t = list->Item(i);
    if (t->Number() != transaction) continue;
    TransactionLayout out;
    out.command = name;
    out.number = command->Number();
    out.operation = command->Operation();
    out.transaction = transaction;
    out.request = directionLayout(t->Request(), "request", host);
    out.reply = directionLayout(t->Reply(), "reply", host);
    return out;
  }
  std::string known;
  for (int n : transactionNumbers(command))
    known += (known.empty() ? "" : ", ") + std::to_string(n);
  return hart::Error{hart::ErrorCode::UnboundItem, name + " has no transaction " +
                                                       std::to_string(transaction) +
                                                       " (transactions: " + known + ")"};
}

}  // namespace hostcomm
