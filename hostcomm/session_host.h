#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hart/result.h"
#include "host/command.h"
#include "host/variable.h"
#include "hostcomm/host_variables.h"
#include "hostcomm/layout.h"
#include "refhost/session.h"

namespace hostcomm {

// One command of the description as the host sees it.
struct CommandInfo {
  std::string name;
  int number = 0;
  int operation = 0;
  std::vector<int> transactions;
};

// One response code a command lists: its code, its class (0 SUCCESS, 1 MISC_WARNING,
// 2 DATA_ENTRY_WARNING, 3 DATA_ENTRY_ERROR, 4 MODE_ERROR, 6 MISC_ERROR) and its default text.
struct ResponseCodeInfo {
  int code = 0;
  int type = 0;
  std::string text;
};

// The reference host as the codec's host: types through the driver's ComputeVarType, values
// and stores through the session, and command layouts computed afresh on each request (the
// binding of commands 144 and 145 follows the current index values). The session must be
// prepared. These are host-side lookups: nothing they do is recorded.
class SessionHost final : public HostVariables {
 public:
  explicit SessionHost(refhost::Session& session);

  hart::Result<VariableType> type(const std::string& name) override;
  platform::Variant value(const std::string& name) override;
  void store(const std::string& name, const platform::Variant& value) override;

  // Every command of the description, in registration order.
  const std::vector<CommandInfo>& commands();
  // The command with this item name, or with this HART number when `command` is a number.
  std::optional<CommandInfo> findCommand(std::string_view command);
  std::optional<CommandInfo> findCommand(int number);

  // The layout of one transaction of a command (its first transaction when none is given),
  // computed now from the current values.
  hart::Result<TransactionLayout> layout(const CommandInfo& command,
                                         std::optional<int> transaction = std::nullopt);

  // Every transaction's layout from one computation of the command, in transaction order.
  std::vector<TransactionLayout> layouts(const CommandInfo& command);

  // The INDEX variable of each transaction's request (commands 144 and 145), by transaction.
  std::map<int, std::string> indexVariables(const CommandInfo& command);

  // The variable's type descriptor as the driver computes it now; Nothing for an unknown name.
  host::Ref<host::IVarType> computedType(const std::string& name);

  // The response codes the command lists, in order.
  std::vector<ResponseCodeInfo> responseCodes(const CommandInfo& command);

  // The default text of the command's description of a response code ("Busy" style text
  // without the other languages); empty when the command does not list the code.
  std::string responseText(const CommandInfo& command, int code);

  refhost::Session& session() { return session_; }

 private:
  host::Ref<host::ICommand> compute(const std::string& name);

  refhost::Session& session_;
  std::optional<std::vector<CommandInfo>> commands_;
};

}  // namespace hostcomm
