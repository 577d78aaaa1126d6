#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "refhost/session.h"

// The order in which a configuration's values are written, as the description implies it.
namespace configuration {

// Why one value is written after another.
enum class Because {
  Reads,    // its attribute or validity procedure reads the other variable
  Unit,     // the other variable holds the unit it is shown in (unit relation)
  Sends,    // its write transaction also sends the other variable
  Refresh,  // writing the other variable makes the device change it (refresh relation)
};
// "its procedures read it", "it holds its unit", ...
const char* describe(Because because);

struct Dependency {
  std::string variable;  // written after `on`
  std::string on;
  Because because = Because::Reads;

  bool operator==(const Dependency&) const = default;
};

// What a write of `variable` must follow, under the values the session holds now: the variables
// its attribute and validity procedures read (the kernel lookups the host records; they read
// lazily, so other values can make them read others), then the unit variable of its unit
// relation.
std::vector<Dependency> dependenciesOf(refhost::Session& session, const std::string& variable);

// The variables the refresh relations have the device change when `variable` is written, as
// Refresh dependencies on it.
std::vector<Dependency> refreshedAfter(refhost::Session& session, const std::string& variable);

// Dependencies that leave no order: they go round in a circle.
class CycleError : public std::runtime_error {
 public:
  explicit CycleError(std::vector<Dependency> cycle);
  const std::vector<Dependency>& cycle() const { return cycle_; }

 private:
  std::vector<Dependency> cycle_;
};

struct WriteOrder {
  std::vector<std::size_t> order;  // the steps, in writing order
  // For each step (by its index): the dependencies on other steps that hold it back.
  std::vector<std::vector<Dependency>> after;
};

// Orders write steps (each the variables one transaction writes) so that every `required`
// dependency between two steps is met: a topological order that keeps the given step order
// wherever the dependencies allow. `preferred` dependencies are met where they close no circle
// (the first given wins). A circle of required ones raises CycleError naming it.
WriteOrder orderWrites(const std::vector<std::vector<std::string>>& steps,
                       const std::vector<Dependency>& required,
                       const std::vector<Dependency>& preferred);

}  // namespace configuration
