#pragma once

#include <string>
#include <vector>

#include "hart/result.h"
#include "host/command.h"
#include "hostcomm/host_variables.h"
#include "hostcomm/layout.h"

namespace hostcomm {

// The layout of the transaction numbered `transaction` of a command object the driver has
// computed, each variable's width from its computed type. An unknown transaction number is an
// error; an item without a variable makes its direction's layout an UnboundItem error.
hart::Result<TransactionLayout> transactionLayout(const host::Ref<host::ICommand>& command,
                                                  const std::string& name, int transaction,
                                                  HostVariables& host);

// The transaction numbers of a computed command, in order.
std::vector<int> transactionNumbers(const host::Ref<host::ICommand>& command);

}  // namespace hostcomm
