#include "hostcomm/session_host.h"

#include <charconv>

#include "host/item.h"
#include "host/item_kind.h"
#include "host/variable.h"
#include "hostcomm/command_layout.h"
#include "refhost/recorder.h"

namespace hostcomm {

SessionHost::SessionHost(refhost::Session& session) : session_(session) {}

host::Ref<host::IVarType> SessionHost::computedType(const std::string& name) {
  refhost::CallRecorder::Pause pause;
  host::Ref<host::IVariable> variable =
      session_.object<host::IVariable>(name, host::ItemKind::Variable);
  if (!variable) return {};
  session_.driver()->ComputeVarType(session_.kernel(), session_.componentModel(), name, variable);
  return variable->Type();
}

hart::Result<VariableType> SessionHost::type(const std::string& name) {
  const host::Ref<host::IVarType> type = computedType(name);
  if (!type)
    return hart::Error{hart::ErrorCode::UnknownKind, "the host holds no variable of that name"};
  hart::Result<hart::FieldType> field = fieldTypeOf(type->Kind(), type->Size());
  if (!field) return field.error();
  return VariableType{*field, type->Kind()};
}

platform::Variant SessionHost::value(const std::string& name) {
  return session_.value(name);
}

void SessionHost::store(const std::string& name, const platform::Variant& value) {
  session_.setValue(name, value);
}

host::Ref<host::ICommand> SessionHost::compute(const std::string& name) {
  refhost::CallRecorder::Pause pause;
  return session_.computeCommand(name);
}

const std::vector<CommandInfo>& SessionHost::commands() {
  if (!commands_) {
    refhost::CallRecorder::Pause pause;
    std::vector<CommandInfo> all;
    for (const host::Ref<host::IItem>& item : session_.items(host::ItemKind::Command)) {
      const std::string name = item->ItemRef()->Name();
      const host::Ref<host::ICommand> command = compute(name);
      all.push_back({name, command->Number(), command->Operation(), transactionNumbers(command)});
    }
    commands_ = std::move(all);
  }
  return *commands_;
}

std::optional<CommandInfo> SessionHost::findCommand(std::string_view command) {
  int number = -1;
  const auto [end, error] =
      std::from_chars(command.data(), command.data() + command.size(), number);
  if (error == std::errc() && end == command.data() + command.size()) return findCommand(number);
  for (const CommandInfo& info : commands())
    if (info.name == command) return info;
  return std::nullopt;
}

std::optional<CommandInfo> SessionHost::findCommand(int number) {
  for (const CommandInfo& info : commands())
    if (info.number == number) return info;
  return std::nullopt;
}

hart::Result<TransactionLayout> SessionHost::layout(const CommandInfo& command,
                                                    std::optional<int> transaction) {
  refhost::CallRecorder::Pause pause;
  const host::Ref<host::ICommand> computed = compute(command.name);
  const std::vector<int> numbers = transactionNumbers(computed);
  if (!transaction && numbers.empty())
    return hart::Error{hart::ErrorCode::UnboundItem, command.name + " has no transaction"};
  return transactionLayout(computed, command.name, transaction.value_or(numbers.front()), *this);
}

std::map<int, std::string> SessionHost::indexVariables(const CommandInfo& command) {
  refhost::CallRecorder::Pause pause;
  const host::Ref<host::ICommand> computed = compute(command.name);
  const host::Ref<host::ITransactionList> transactions = computed->Transactions();
  std::map<int, std::string> out;
  for (std::int32_t t = 0; t < transactions->Count(); ++t) {
    const host::Ref<host::ITransaction> transaction = transactions->Item(t);
    const host::Ref<host::IDataItemList> request = transaction->Request();
    for (std::int32_t i = 0; request && i < request->Count(); ++i) {
      const host::Ref<host::IDataItem> item = request->Item(i);
      if (item->Kind() == 1 && item->IndexFlag() != 0 && item->GetRef())
        out[transaction->Number()] = item->GetRef()->Name();
    }
  }
  return out;
}

std::vector<TransactionLayout> SessionHost::layouts(const CommandInfo& command) {
  refhost::CallRecorder::Pause pause;
  const host::Ref<host::ICommand> computed = compute(command.name);
  std::vector<TransactionLayout> out;
  for (int number : transactionNumbers(computed)) {
    hart::Result<TransactionLayout> layout =
        transactionLayout(computed, command.name, number, *this);
    if (layout) out.push_back(std::move(*layout));
  }
  return out;
}

std::vector<ResponseCodeInfo> SessionHost::responseCodes(const CommandInfo& command) {
  refhost::CallRecorder::Pause pause;
  const host::Ref<host::ICommand> computed = compute(command.name);
  const host::Ref<host::IResponseCodeList> codes = computed->ResponseCodes();
  std::vector<ResponseCodeInfo> out;
  for (std::int32_t i = 0; codes && i < codes->Count(); ++i) {
    const host::Ref<host::IResponseCode> entry = codes->Item(i);
    std::string text = entry->Description();
    const std::size_t tag = text.find('|');
    if (tag != std::string::npos) text.resize(tag);
    out.push_back({entry->Code(), entry->Type(), std::move(text)});
  }
  return out;
}

std::string SessionHost::responseText(const CommandInfo& command, int code) {
  for (const ResponseCodeInfo& entry : responseCodes(command))
    if (entry.code == code) return entry.text;
  return {};
}

}  // namespace hostcomm
