#include "transport/multidrop.h"

namespace transport {

Answer Multidrop::answer(hart::ByteSpan request) {
  for (Responder* device : devices_)
    if (Answer a = device->answer(request); a.frame) return a;
  return {};
}

Answer Multidrop::damaged(const hart::Frame& heard, std::uint8_t commErrors) {
  for (Responder* device : devices_)
    if (Answer a = device->damaged(heard, commErrors); a.frame) return a;
  return {};
}

Answer Multidrop::burst() {
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    const std::size_t at = (nextBurst_ + i) % devices_.size();
    if (Answer a = devices_[at]->burst(); a.frame) {
      nextBurst_ = at + 1;
      return a;
    }
  }
  return {};
}

}  // namespace transport
