#include "commands/array_commands.h"

#include <array>

namespace commands {
namespace {

constexpr model::VariableName kCommonUnit = "unit_manu_mode";

model::SourcePosition inDevice(At at) {
  return {model::source::kDevice, at.line, at.column};
}

Field unitField(const ArrayTransaction& t, At at) {
  if (t.unitArray.empty()) return variable(kCommonUnit);
  return indexedElement(t.unitArray, t.indexVariable, inDevice(at));
}

Field valueField(const ArrayTransaction& t, At at) {
  return indexedElement(t.valueArray, t.indexVariable, inDevice(at));
}

}  // namespace

void addArrayTransactions(const model::Context& context, const Ref<host::ICommand>& command,
                          ArrayAccess access) {
  for (const ArrayTransaction& t : kArrayTransactions) {
    const Field selector = variable(t.indexVariable, 0, kInfo | kIndex);
    const FieldPositions& reply = access == ArrayAccess::Read ? t.readReply : t.writeReply;
    const std::array replyFields = {variable(t.indexVariable), unitField(t, reply.unit),
                                    valueField(t, reply.value)};
    if (access == ArrayAccess::Read) {
      const std::array requestFields = {selector};
      addTransaction(context, command, t.number, requestFields, replyFields,
                     ReplyList::AfterRequestItems);
    } else {
      const std::array requestFields = {selector, unitField(t, t.writeRequest.unit),
                                        valueField(t, t.writeRequest.value)};
      addTransaction(context, command, t.number, requestFields, replyFields,
                     ReplyList::AfterRequestItems);
    }
  }
}

}  // namespace commands
