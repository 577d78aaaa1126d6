#pragma once

#include "commands/command_model.h"

namespace commands {

// The two device commands that read and write one parameter of a variable array.
enum class ArrayAccess { Read, Write };

// Appends the twelve transactions, one per variable array, whose unit and value fields bind the
// elements that the index variables select right now.
void addArrayTransactions(const model::Context& context, const Ref<host::ICommand>& command,
                          ArrayAccess access);

}  // namespace commands
