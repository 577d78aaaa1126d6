#pragma once

#include <string>
#include <vector>

#include "refhost/session.h"

namespace ddhost {

// One method as a list shows it.
struct ListedMethod {
  std::string name;
  std::string label;  // "" for a method without one (the value transfers)
  // For a method without a label: what it is for ("sends Measured unit (manu_unit_display)
  // after an edit", "a value transfer"); "" otherwise.
  std::string purpose;
};

// The device's methods as a person meets them, each group in registration order:
// - `started`: the methods a person starts: those the menus offer, and the loop test, which a
//   host offers on its own;
// - `helpers`: the methods that other methods and edits start (the abort methods, the value
//   transfers), whose labels mean little on their own.
struct MethodGroups {
  std::vector<ListedMethod> started;
  std::vector<ListedMethod> helpers;
};
MethodGroups methodGroups(refhost::Session& session);

}  // namespace ddhost
