#include "commands/catalogue.h"

namespace commands {

bool computeAttributes(const model::Context& context, std::string_view name,
                       const host::Ref<host::ICommand>& obj) {
  const Command* command = model::findByName(kCommands, kNameIndex, name);
  if (!command) return false;
  obj->SetNumber(command->number);
  obj->SetOperation(static_cast<std::int32_t>(command->operation));
  switch (command->transactions) {
    case Transactions::One:
      addTransaction(context, obj, 0, command->request, command->reply);
      break;
    case Transactions::ArrayRead:
      addArrayTransactions(context, obj, ArrayAccess::Read);
      break;
    case Transactions::ArrayWrite:
      addArrayTransactions(context, obj, ArrayAccess::Write);
      break;
  }
  setResponseCodes(obj, command->codes);
  return true;
}

}  // namespace commands
