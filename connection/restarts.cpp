#include "connection/restarts.h"

#include <string_view>

namespace connection {
namespace {

using platform::Variant;

bool changed(const Variant& before, const Variant& value) {
  return !(before.isNumeric() && value.isNumeric() && before.toDouble() == value.toDouble());
}

bool nonZero(const Variant&, const Variant& value) {
  return value.isNumeric() && value.toDouble() != 0;
}

// The writes after which this device restarts.
struct RestartingWrite {
  std::string_view variable;
  bool (*restarts)(const Variant& before, const Variant& value);
  std::string_view cause;
};
constexpr RestartingWrite kRestartingWrites[] = {
    {"manu_mode", changed, "a change of the operating mode"},
    {"manu_reset_device", nonZero, "a reset"},
};

}  // namespace

std::optional<std::string> restartCause(const std::string& variable, const Variant& before,
                                        const Variant& value) {
  for (const RestartingWrite& write : kRestartingWrites)
    if (write.variable == variable && write.restarts(before, value))
      return std::string(write.cause);
  return std::nullopt;
}

}  // namespace connection
