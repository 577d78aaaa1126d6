#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace connection {

// Appends `name` unless the list holds it already: lists of names in first-seen order.
inline void addOnce(std::vector<std::string>& list, const std::string& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

}  // namespace connection
