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

}  // namespace transport
