#pragma once

#include <stdexcept>

namespace connection {

// Input refused before anything is written to the device: an unknown variable, a value the
// variable's type, range or enumeration does not allow, a variable that cannot be written now.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The device could not be reached or answered in a way that ends the operation: no reply after
// the retries, a lost connection, a device of another type, a refused write.
class DeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace connection
